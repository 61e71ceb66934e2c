#include <csignal>

#include "tests/support/platform.h"

namespace quarx {
namespace {

class ConfigTest : public PlatformTest {
 protected:
  Value Described(std::string_view arguments) const {
    return data::ParseJson(Quarx(fmt::format("dorvane describe-config -o json {}", arguments)).out);
  }

  std::string ReloadMark(std::string_view pod) const {
    return data::GetString(Get("pods", pod, "dv-system"),
                           {"metadata", "annotations", "dorvane.io/reload-configmap"});
  }
};

TEST_F(ConfigTest, AppliesValuesAndMarksThePods) {
  Install();
  Apply(R"(
{apiVersion: v1, kind: Pod, metadata: {name: a, namespace: dv-system, labels: {app.kubernetes.io/name: dorvane}}}
---
{apiVersion: v1, kind: Pod, metadata: {name: b, namespace: dv-system, labels: {app.kubernetes.io/name: dorvane}}}
---
{apiVersion: v1, kind: Pod, metadata: {name: other, namespace: dv-system}})");
  EXPECT_THAT(Quarx("dorvane config --set 'a[x]=1'"), Fails("failed parsing --set data"));
  EXPECT_THAT(Interrupt("dorvane config --set replicaCount=2", {.verb = "patch"}, SIGTERM),
              Fails("interrupted by SIGTERM", 143));
  EXPECT_EQ(ReloadMark("b"), "");

  server.Forbid({.verb = "update", .resource = "pods", .name = "a"});
  EXPECT_THAT(Quarx("dorvane config"), Succeeds("--set should be specified.\n"));
  const std::string first_mark = ReloadMark("b");
  EXPECT_THAT(first_mark, StartsWith("20"));

  EXPECT_THAT(Quarx("dorvane config --set replicaCount=4,crd.enabled=true"),
              Succeeds(fmt::format("{:<50} OK\n", "Config Dorvane 1.0.2")));
  EXPECT_THAT(Get("deployments", "dorvane", "dv-system"), Holds("spec: {replicas: 4}"));
  EXPECT_THAT(Described("--filter crd"), Holds("crd: {enabled: false}"));
  EXPECT_NE(ReloadMark("b"), first_mark);
  EXPECT_EQ(ReloadMark("other"), "");
}

TEST_F(ConfigTest, DescribesValuesWithoutAddonsAndCredentials) {
  EXPECT_THAT(Quarx("dorvane describe-config"), Fails("failed to get Dorvane installation namespace"));
  Install(
      "--set cloudProvider.name=aws,cloudProvider.accessKey=open-sesame,cloudProvider.secretKey=open-barley");

  EXPECT_THAT(Keys(data::GetObject(Described(""))),
              ElementsAre("addonController", "affinity", "dataProtection", "tolerations"));
  EXPECT_EQ(data::ToJson(Described("--filter replicaCount,missing")), R"({"missing":null,"replicaCount":1})");
  EXPECT_THAT(Described("--all --filter image"), Holds("{mysql: null, replicaCount: 1, cloudProvider: {name: "
                                                       "aws, accessKey: '******', secretKey: '******'}}"));
  EXPECT_THAT(Squeezed(Quarx("dorvane describe-config --filter cloudProvider").out),
              StartsWith("KEY VALUE\ncloudProvider.accessKey \"******\"\n"));
  EXPECT_THAT(Log(), Not(HasSubstr("open-")));
}

}  // namespace
}  // namespace quarx
