/*
 * Covers the way from kubeconfig files, flags and a pod's service account to the settings of a
 * connection. LoadKubeconfig reads and merges the files, then ResolveRestConfig picks the cluster
 * and user of the current context and lays the flags over them, while ResolveNamespace works from
 * the same merged result. Each test writes its files into a home directory of its own. Failures
 * are compared by their text, since users see it.
 */
#include "lib/kube/rest_config.h"

#include "lib/base/encoding.h"
#include "tests/lib/kube/client_fixture.h"
#include "tests/support/scoped_variable.h"

namespace quarx::kube {
namespace {

using namespace std::chrono_literals;

// Only the frame of a PEM block is looked at before a connection.
std::string Pem(std::string_view type, std::string_view body) {
  return fmt::format("-----BEGIN {0}-----\n{1}\n-----END {0}-----\n", type, body);
}

class RestConfigTest : public ProgramTest {
 protected:
  // The cluster and user arguments are the inside of YAML flow mappings, as in "token: t,
  // password: p", without the outer braces. They end up as entries c and u, which context x ties
  // together.
  RestConfig Resolve(std::string_view cluster, std::string_view user, const ConnectionFlags& flags = {}) {
    // In this format string a doubled brace prints one. The run of braces after "cluster:" thus
    // gives an opening brace, the argument, and two closing ones, for the mapping and for the list
    // entry.
    const std::string path = Write("config", fmt::format(R"(
current-context: x
contexts: [{{name: x, context: {{cluster: c, user: u}}}}]
clusters: [{{name: c, cluster: {{{}}}}}]
users: [{{name: u, user: {{{}}}}}])",
                                                         cluster, user));
    return ResolveRestConfig(LoadKubeconfig(path), flags);
  }
};

TEST_F(RestConfigTest, TheFirstFileWinsAndPathsAreRelativeToTheirOwnFile) {
  Write("b/ca.pem", Pem("CERTIFICATE", "of b"));
  // This file comes first in the list and sets no current context, so that has to come from b. Its
  // relative command belongs to directory a.
  const std::string a = Write("a/config", R"(
contexts: [{name: x, context: {cluster: c, user: u, namespace: from-a}}]
users: [{name: u, user: {exec: {apiVersion: v, command: ./login}}}])");
  const std::string b = Write("b/config", R"(
current-context: x
contexts: [{name: x, context: {cluster: other}}]
users: [{name: u, user: {token: from-b}}]
clusters: [{name: c, cluster: {server: "h:6443/k8s/", certificate-authority: ca.pem}}])");
  // The empty item, the missing file and the empty file are all passed over. A missing file is an
  // error only when it is asked for by path, as the last check shows.
  const ScopedVariable list("KUBECONFIG", Join({a, "", HomePath("missing"), Write("empty", ""), b}, ":"));

  const Kubeconfig merged = LoadKubeconfig("");
  const RestConfig config = ResolveRestConfig(merged, {});
  // A server without a scheme gets https, and the trailing slash is removed.
  EXPECT_EQ(config.server, "https://h:6443/k8s");
  EXPECT_EQ(config.transport.tls.authorities, Pem("CERTIFICATE", "of b"));
  // Entries of the same name are not blended. User u comes whole from a, so the token in b is
  // ignored, and context x keeps cluster c and its namespace for the same reason.
  EXPECT_EQ(config.token, "");
  EXPECT_EQ(config.exec.value().command, HomePath("a/login"));
  EXPECT_EQ(ResolveNamespace(merged, {}), "from-a");
  EXPECT_THAT(ErrorOf([&] { LoadKubeconfig(HomePath("missing")); }), EndsWith("no such file or directory"));
}

TEST_F(RestConfigTest, NamesAreTextAndEachStandsForOneEntryOfItsFile) {
  // Within one file a repeated name is an error, whereas across files the first one wins quietly.
  const std::string twice = Write("twice", R"(
clusters: [{name: c, cluster: {server: 'https://a'}}, {name: c, cluster: {server: 'https://b'}}])");
  EXPECT_THAT(ErrorOf([&] { LoadKubeconfig(twice); }), EndsWith(R"(duplicate name "c" in clusters)"));
  // YAML 1.1 reads a bare y as true.
  const std::string flag = Write("flag", "contexts: [{name: y, context: {cluster: c}}]");
  // Turning the value back into text would give "true", a name nobody wrote, so the file is
  // refused.
  EXPECT_THAT(ErrorOf([&] { LoadKubeconfig(flag); }), EndsWith("must be text, not true"));
  const std::string listed = Write("listed", "current-context: [x]");
  EXPECT_THAT(ErrorOf([&] { LoadKubeconfig(listed); }),
              EndsWith(R"(current-context must be text, not ["x"])"));
  // Null counts as not set and is accepted for both kinds of name.
  EXPECT_NO_THROW(LoadKubeconfig(Write("unnamed", "{current-context: null, clusters: [{name: null}]}")));
}

TEST_F(RestConfigTest, FlagsOverrideTheFile) {
  // The file sets something for nearly every flag, including three further ways to log in, so
  // whatever a flag fails to displace shows up below.
  const RestConfig config =
      Resolve("server: 'https://h', tls-server-name: name, certificate-authority-data: Q0E=",
              "token: t, tokenFile: f, password: p, client-key-data: S0VZ, exec: {command: login}",
              {.client_certificate = Write("cert", Pem("CERTIFICATE", "mine")),
               .client_key = Write("key", Pem("PRIVATE KEY", "mine")),
               .token = "mine",
               .server = "https://other",
               .insecure_skip_tls_verify = true,
               .request_timeout = "5",
               .disable_compression = true});
  EXPECT_EQ(config.server, "https://other");
  // The file's authority data, server name and client key are all gone. FieldsAre goes by
  // declaration order and needs a matcher for every member, so a new member in this struct must be
  // added here too.
  EXPECT_THAT(config.transport.tls,
              ::testing::FieldsAre("", Pem("CERTIFICATE", "mine"), Pem("PRIVATE KEY", "mine"), "", true));
  // A token flag clears the other login methods. If they stayed, this user would have several at
  // once, which is refused in SaysWhatIsWrong.
  EXPECT_EQ(config.token, "mine");
  EXPECT_EQ(config.token_file, "");
  EXPECT_EQ(config.password, "");
  EXPECT_FALSE(config.exec);
  EXPECT_FALSE(config.transport.compression);
  // A timeout without a unit is in seconds.
  EXPECT_EQ(config.timeout, 5s);
}

TEST_F(RestConfigTest, APlainServerGetsNoCredentials) {
  // Over plain http the token would travel unencrypted, so it is left out of the result without an
  // error.
  EXPECT_EQ(Resolve("server: 'http://h'", "token: secret").token, "");
}

TEST_F(RestConfigTest, SaysWhatIsWrong) {
  // The first two members are fragments for Resolve, and message need only occur somewhere in the
  // fatal text.
  struct Case {
    std::string cluster;
    std::string user;
    ConnectionFlags flags;
    std::string message;
  };
  const std::string server = "server: 'https://h'";
  // Resolve writes its config into the same directory, so the bare name empty.pem resolves to this
  // file.
  Write("empty.pem", "");
  // The earlier cases fail on what the flags select, the later ones on the contents of the cluster
  // or user. The last one has two faults at once, a proxy scheme and an unreadable key. Its
  // message is looked for as a bullet on a line of its own, which shows that problems are gathered
  // instead of stopping at the first.
  const Case cases[] = {
      {server,
       "",
       {.context = "nope"},
       "Error in configuration: context was not found for specified context: nope"},
      {server, "", {.cluster = "nope"}, R"(no server found for cluster "nope")"},
      {server, "", {.user = "nope"}, R"(auth info "nope" does not exist)"},
      {server, "", {.request_timeout = "soon"}, "Invalid timeout value"},
      {server, "", {.as_groups = {"admins"}}, "without impersonating a user"},
      {server, "auth-provider: {name: oidc}", {}, R"(auth-provider "oidc", which is not supported)"},
      {server, "token: t, password: p", {}, "more than one authentication method found for u"},
      {server, "tokenFile: t, username: a", {}, "username/password or bearer token may be set, but not both"},
      {server, "client-certificate-data: Q0E=", {}, "client-key-data or client-key must be specified"},
      {server,
       "exec: {apiVersion: client.authentication.k8s.io/v1, command: login}",
       {},
       "interactiveMode must be specified for u"},
      {server, "token: [a]", {}, "error loading config file"},
      {server + ", certificate-authority: empty.pem", "", {}, "the file is empty"},
      {server + ", certificate-authority-data: Q0E=",
       "",
       {},
       "unable to load root certificates: unable to parse bytes as PEM block"},
      {server,
       "client-certificate-data: " + Base64Encode(Pem("CERTIFICATE", "c")) + ", client-key-data: S0VZ",
       {},
       "tls: failed to find any PEM data in key input"},
      {server + ", certificate-authority-data: Q0E=, insecure-skip-tls-verify: true",
       "",
       {},
       "is not allowed"},
      {server + ", proxy-url: 'ftp://p'", "client-key: nope", {}, "\n* unable to read client-key "},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(FatalMessageOf([&] { Resolve(c.cluster, c.user, c.flags); }), HasSubstr(c.message));
  }
}

TEST_F(RestConfigTest, InAPodTheServiceAccountStandsInForAKubeconfig) {
  const std::string account = HomePath("account");
  // This has to run before the variables below are set: with neither a kubeconfig nor a pod
  // environment, the local default applies.
  EXPECT_EQ(ResolveRestConfig({}, {}, account).server, "http://localhost:8080");

  // An IPv6 address needs brackets in a URL, or its colons would run into the port.
  const ScopedVariable host("KUBERNETES_SERVICE_HOST", "fd00::1");
  const ScopedVariable port("KUBERNETES_SERVICE_PORT", "443");
  // Emptied so that a value from the surrounding environment cannot take the place of the
  // namespace file.
  const ScopedVariable no_namespace("POD_NAMESPACE", "");
  const std::string token = Write("account/token", "t");
  Write("account/ca.crt", Pem("CERTIFICATE", "CA"));
  Write("account/namespace", "jobs\n");
  const RestConfig config = ResolveRestConfig({}, {}, account);
  EXPECT_EQ(config.server, "https://[fd00::1]:443");
  // The config carries the path of the token, not its contents.
  EXPECT_EQ(config.token_file, token);
  // The line break at the end of the file is not part of the name.
  EXPECT_EQ(ResolveNamespace({}, {}, account), "jobs");
  // Naming another server drops the pod's token, so it is not sent there.
  EXPECT_EQ(ResolveRestConfig({}, {.server = "https://other"}, account).token_file, "");
}

}  // namespace
}  // namespace quarx::kube
