#include "tests/support/cluster.h"

namespace quarx {
namespace {

using ConnectionTest = ClusterTest;

TEST_F(ConnectionTest, NoCredentialIsLogged) {
  const Certificates& certificates = server.certificates();
  const ProgramResult result = Quarx(fmt::format("version -v 98 --client-certificate {} --client-key {}",
                                                 Write("cert.pem", certificates.client_certificate),
                                                 Write("key.pem", certificates.client_key)));
  EXPECT_THAT(result.err, HasSubstr("GET " + server.url()));
  for (const std::string& secret : {server.token(), SplitLines(certificates.client_key)[1]}) {
    EXPECT_THAT(result.out + result.err, Not(HasSubstr(secret)));
  }
}

// Without its deadline, each of these would hang.
TEST_F(ConnectionTest, CompletionGivesUpOnASilentServer) {
  server.Inject({}, Fault::Stall());
  EXPECT_THAT(Quarx("__complete version -n def").out, StartsWith(":"));
  EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(ConnectionTest, CompletionGivesUpOnAPluginThatWaitsForALogin) {
  WriteScript("login", R"(echo "$KUBERNETES_EXEC_INFO" > info; echo Password: >&2; exec sleep 3600)");
  Write(".kube/config", R"(
current-context: x
contexts: [{name: x, context: {cluster: c, user: u}}]
clusters: [{name: c, cluster: {server: "https://127.0.0.1:1"}}]
users: [{name: u, user: {exec: {apiVersion: client.authentication.k8s.io/v1beta1, command: login}}}])");
  const ProgramResult result = Quarx("__complete version -n def");
  EXPECT_THAT(result.out, StartsWith(":"));
  EXPECT_THAT(result.err, Not(HasSubstr("Password")));
  EXPECT_THAT(ReadFile(HomePath("info")), HasSubstr(R"("interactive":false)"));
}

}  // namespace
}  // namespace quarx
