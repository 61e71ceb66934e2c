/*
 * Checks where the client gets its credentials and when it fetches them anew. Most tests build a
 * RestConfig around the test server and add a source, either a plug-in script or a token file; the
 * last one uses the factory's flags. The script records its runs in a file, which is how a test
 * can count them.
 */
#include <future>

#include "lib/kube/rest_config.h"
#include "tests/lib/kube/client_fixture.h"

namespace quarx::kube {
namespace {

constexpr char kV1[] = "client.authentication.k8s.io/v1";

class CredentialsTest : public ClientTest {
 protected:
  // Trusts the server's authority but brings no credentials, so what a test adds is all there is
  // to log in with.
  RestConfig Anonymous() const {
    return {.server = server.url(), .transport = {.tls = {.authorities = server.certificates().authority}}};
  }

  // The plug-in notes each run in the file "runs", and then prints the n-th of these statuses.
  RestConfig WithPlugin(const std::vector<Object>& statuses) {
    // Counting from 1 matches the script, which notes its own run before it counts the lines. A
    // run beyond the last answer finds no file to print and fails.
    for (size_t i = 0; i < statuses.size(); ++i) {
      Write(fmt::format("answer{}", i + 1),
            data::ToJson(Object{{"apiVersion", kV1}, {"status", statuses[i]}}));
    }
    RestConfig config = Anonymous();
    config.exec = {
        .apiVersion = kV1,
        .command = WriteScript(
            "login", R"sh(cd "$1"; echo "$MOOD $KUBERNETES_EXEC_INFO" >> runs; cat answer$(wc -l < runs))sh"),
        .args = {HomePath()},
        .env = {{"MOOD", "calm"}},
        .provideClusterInfo = true,
        .interactiveMode = "Never"};
    return config;
  }

  Strings Runs() const { return SplitLines(ReadFile(HomePath("runs"))); }
};

TEST_F(CredentialsTest, APluginRunsOnceForAllThreadsAndAgainAfterARefusal) {
  // The server refuses the first token, which calls for a second run. Four threads meeting that
  // refusal separately could cause up to eight runs, but two have to do.
  const Client client(WithPlugin({{{"token", "stale"}}, {{"token", server.token()}}}));
  std::vector<std::future<Array>> lists(4);
  for (auto& list : lists) {
    list = std::async(std::launch::async, [&] { return client.List(kNamespaces, ""); });
  }
  for (auto& list : lists) EXPECT_EQ(list.get().size(), 3);

  ASSERT_EQ(Runs().size(), 2);
  // The first word is the MOOD from the configured environment, and the rest is the JSON that the
  // plug-in receives.
  EXPECT_THAT(
      data::ParseJson(TrimPrefix(Runs().front(), "calm ")),
      Holds("{kind: ExecCredential, spec: {interactive: false, cluster: {server: '" + server.url() + "'}}}"));
}

TEST_F(CredentialsTest, AnExpiredTokenIsReplacedAndMayGiveWayToACertificate) {
  const Certificates& certificates = server.certificates();
  // The first answer has expired before it arrives, so it cannot serve all three calls. The second
  // has no expiry and is kept.
  const Client client(
      WithPlugin({{{"token", server.token()}, {"expirationTimestamp", "2020-01-01T00:00:00Z"}},
                  {{"clientCertificateData", certificates.client_certificate},
                   {"clientKeyData", certificates.client_key}}}));
  for (int i = 0; i < 3; ++i) client.List(kNamespaces, "");
  EXPECT_EQ(Runs().size(), 2);
  EXPECT_TRUE(server.Requests().back().certified);
}

TEST_F(CredentialsTest, PluginFailuresAreNamedWithoutTheirOutput) {
  RestConfig config = WithPlugin({});
  // Each call replaces the script and makes a new client, so no result of an earlier run is
  // reused.
  const auto failure = [&](std::string_view script) {
    WriteScript("login", script);
    return FatalMessageOf([&] { Client(config).Version(); });
  };
  EXPECT_THAT(failure("exit 3"),
              ::testing::AllOf(StartsWith("Unable to connect to the server: getting credentials: exec:"),
                               EndsWith("failed with exit code 3")));
  // The message ends without quoting what was printed, since a plug-in's output may hold
  // credentials.
  EXPECT_THAT(failure("echo secret"), EndsWith("did not print an ExecCredential in JSON"));
  EXPECT_THAT(failure(R"(echo '{"apiVersion":"v0"}')"), EndsWith("plugin returned version v0"));
  // The script is written but not run, because the command now names a program that does not
  // exist.
  config.exec->command = "no-such-plugin";
  config.exec->installHint = "Install it.";
  EXPECT_THAT(failure(""), EndsWith("executable no-such-plugin not found\n\nInstall it."));
}

TEST_F(CredentialsTest, ARotatedTokenFileIsReadAgain) {
  RestConfig config = Anonymous();
  config.token_file = Write("token", "stale\n");
  const Client client(config);
  // The same client has to succeed afterwards, so after a refusal the token must come from the
  // file again and not from memory.
  EXPECT_THAT(FatalMessageOf([&] { client.List(kPods, ""); }), HasSubstr("You must be logged in"));
  Write("token", server.token() + "\n");
  EXPECT_NO_THROW(client.List(kPods, ""));
}

TEST_F(CredentialsTest, ImpersonationIsSent) {
  // Set before the first use of the client, after which changes to the flags would come too late.
  factory.flags().as = "jane";
  factory.flags().as_uid = "7";
  factory.flags().as_groups = {"dba"};
  client().Version();
  const ApiRequest request = server.Requests().back();
  EXPECT_EQ(request.Header("Impersonate-User"), "jane");
  EXPECT_EQ(request.Header("Impersonate-Uid"), "7");
  EXPECT_EQ(request.Header("Impersonate-Group"), "dba");
}

}  // namespace
}  // namespace quarx::kube
