/*
 * Checks how the program reaches its server, and what it logs, sends through a proxy or waits for
 * on the way. The tests steer it from outside, by flags, proxy variables, a rewritten kubeconfig
 * or a fault set in the server, and then look at the output and at what the server or proxy
 * received.
 */
#include "lib/data/yaml.h"
#include "lib/net/url.h"
#include "tests/support/cluster.h"
#include "tests/support/tunnel_proxy.h"

namespace quarx {
namespace {

using ConnectionTest = ClusterTest;

TEST_F(ConnectionTest, NoCredentialIsLogged) {
  const Certificates& certificates = server.certificates();
  const ProgramResult result = Quarx(fmt::format("version -v 98 --client-certificate {} --client-key {}",
                                                 Write("cert.pem", certificates.client_certificate),
                                                 Write("key.pem", certificates.client_key)));
  // Shows that requests are logged at this level, without which the checks below would prove
  // nothing.
  EXPECT_THAT(result.err, HasSubstr("GET " + server.url()));
  for (const std::string& secret : {server.token(), SplitLines(certificates.client_key)[1]}) {
    EXPECT_THAT(result.out + result.err, Not(HasSubstr(secret)));
  }
}

// Only the proxy can reach the server here: by the name, which resolves nowhere else, or by the kubeconfig's
// proxy-url, which wins over the loopback exception of no_proxy.
TEST_F(ConnectionTest, ReachesTheServerThroughAProxy) {
  const TunnelProxy proxy;
  const std::string port = net::ParseUrl(server.url())->port;
  env["https_proxy"] = proxy.url();
  EXPECT_THAT(Quarx("clusterdefinition list --server https://kubernetes.default.svc:" + port), Succeeds());

  // This proxy address cannot serve, so the next command succeeds only through proxy-url.
  env["https_proxy"] = "http://127.0.0.1:1";
  Value kubeconfig = data::ParseYaml(server.Kubeconfig());
  data::Set(kubeconfig.at("clusters").at(0), {"cluster", "proxy-url"}, Value(proxy.url()));
  Write(".kube/config", data::ToYaml(kubeconfig));
  EXPECT_THAT(Quarx("clusterdefinition list"), Succeeds());

  const Strings targets = proxy.Targets();
  // The set drops repeated connections and their order.
  EXPECT_THAT(std::set(targets.begin(), targets.end()),
              ElementsAre("127.0.0.1:" + port, "kubernetes.default.svc:" + port));
  for (const std::string& head : proxy.Heads()) EXPECT_THAT(head, Not(HasSubstr(server.token())));
}

// Without its deadline, each of these would hang.
TEST_F(ConnectionTest, CompletionGivesUpOnASilentServer) {
  server.Inject({}, Fault::Stall());
  EXPECT_THAT(Quarx("__complete version -n def").out, StartsWith(":"));
  // A single request shows that the stalled one was not tried again.
  EXPECT_EQ(server.Requests().size(), 1);
}

TEST_F(ConnectionTest, CompletionGivesUpOnAPluginThatWaitsForALogin) {
  // `exec` puts sleep in the place of the shell, so ending the plugin's process ends the wait
  // itself.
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
