/*
 * Checks how an addon decides where it can be installed and how its install settings become Helm
 * arguments. Selectors are matched against a server version and a provider. Settings from an
 * install spec pass through the mapping in the Helm spec: BuildMergedValues turns them into
 * path=value texts added to the fixed ones, and BuildContainerArgs writes such values as
 * command-line flags. Most inputs are short YAML texts decoded into records, with kHelm shared by
 * the value tests.
 */
#include "src/apis/extensions/v1alpha1/addon.h"

#include "tests/src/apis/from_yaml.h"

namespace quarx::extensions::v1alpha1 {
namespace {

TEST(AddonSelector, TestsTheLineThatItsKeyChooses) {
  // The version mentions eks while the provider is gke, so the outcome shows which of the two
  // lines was tested.
  const SelectorConfig config{.server_version = kube::ServerVersion{"1", "27", "v1.27.3-eks-a5"},
                              .provider = "gke"};
  // One matching value is enough: "ke" lies within "gke", so DoesNotContain fails despite "x".
  // KubeVersion is the bare 1.27. A broken pattern such as "(" counts as no match, an unknown key
  // is tested as an empty line, and an unknown operator does not match.
  const std::pair<SelectorRequirement, bool> cases[] = {
      {{"KubeGitVersion", "Contains", {"gke", "eks"}}, true},
      {{"KubeVersion", "Contains", {"eks"}}, false},
      {{"KubeProvider", "Contains", {"gke"}}, true},
      {{"KubeProvider", "Contains", {}}, false},
      {{"KubeProvider", "DoesNotContain", {}}, true},
      {{"KubeProvider", "DoesNotContain", {"x", "ke"}}, false},
      {{"KubeVersion", "MatchRegex", {"(", R"(^1\.27$)"}}, true},
      {{"KubeVersion", "MatchRegex", {"("}}, false},
      {{"KubeGitVersion", "DoesNotMatchRegex", {R"(eks-\w)"}}, false},
      {{"KubeGitVersion", "DoesNotMatchRegex", {"(", "^eks"}}, true},
      {{"Other", "MatchRegex", {"^$"}}, true},
      {{"KubeProvider", "Equals", {"gke"}}, false},
  };
  for (const auto& [selector, matches] : cases) {
    EXPECT_EQ(selector.MatchesFromConfig(config), matches) << selector.String();
    // Without a server version nothing matches, not even the selectors that look at the provider
    // alone.
    EXPECT_FALSE(selector.MatchesFromConfig({.provider = "gke"})) << selector.String();
  }
}

TEST(AddonSelector, HasADisplayForm) {
  const InstallableSpec installable{
      .selectors = {{"KubeGitVersion", "Contains", {"eks", "gke"}}, {"a", "b", {}}}};
  EXPECT_THAT(installable.GetSelectorsStrings(),
              ElementsAre("{key=KubeGitVersion,op=Contains,values=[eks gke]}", "{key=a,op=b,values=[]}"));
}

TEST(AddonInstallSpec, HasSetValuesIgnoresLimitsAndTheSwitch) {
  // What counts is that a setting is present, not its value: false, 0 and '[]' are settings. An
  // extra with just a name is not, but one extra with a storage class makes the whole spec count.
  const std::pair<const char*, bool> cases[] = {
      {"{enabled: true, resources: {limits: {cpu: 1}}, extras: [{name: a}]}", false},
      {"resources: {requests: {cpu: 1}}", true},
      {"persistentVolumeEnabled: false", true},
      {"replicas: 0", true},
      {"tolerations: '[]'", true},
      {"extras: [{name: a}, {name: b, storageClass: ssd}]", true},
  };
  for (const auto& [yaml, has_values] : cases) {
    EXPECT_EQ(HasSetValues(FromYaml<AddonInstallSpec>(yaml)), has_values) << yaml;
  }
  EXPECT_FALSE(HasSetValues(std::nullopt));
  // An absent spec has no values and is taken as disabled.
  EXPECT_TRUE(IsDisabled(std::nullopt));
  EXPECT_FALSE(IsDisabled(FromYaml<AddonInstallSpec>("enabled: true")));
}

// The name side occurs twice on purpose: the first entry must win, so "shadowed" may not turn up
// in a result.
constexpr char kHelm[] = R"(
installOptions: {wait: "", version: 1.2.0}
installValues: {urls: [a.yaml], setValues: [fixed=1], setJSONValues: ["j={}"], secretRefs: [{name: s, key: k}]}
valuesMapping:
  valueMap: {replicaCount: count, persistentVolumeEnabled: pv, storageClass: class}
  jsonMap: {tolerations: tol}
  resources: {storage: size, cpu: {limits: cpu.lim}, memory: {requests: mem.req, limits: mem.lim}}
  extras:
  - {name: side, valueMap: {replicaCount: side.count, persistentVolumeEnabled: side.pv, storageClass: side.class}}
  - {name: side, valueMap: {storageClass: shadowed}})";

TEST(AddonValues, PutsTheSettingsUnderTheirMappedPaths) {
  const auto install = FromYaml<AddonInstallSpec>(R"(
replicas: 0
storageClass: "-"
persistentVolumeEnabled: false
tolerations: '[{"key":"a"}]'
resources: {requests: {cpu: 1, memory: 1024Mi, storage: 5Gi}, limits: {cpu: 0.5, memory: 2Gi, storage: 9Gi}}
extras:
- {name: unmapped, replicas: 7}
- {name: side, replicas: -1, storageClass: ssd, persistentVolumeEnabled: true, resources: {requests: {cpu: 1}}})");
  const HelmInstallValues values = BuildMergedValues(FromYaml<HelmTypeInstallSpec>(kHelm), install);
  // The fixed value stays first. A replica count of 0 is written, but side's -1 is not, and "-" as
  // storage class becomes null. Quantities are normalized: 1024Mi to 1Gi, 0.5 to 500m. The cpu
  // request, the storage limit and the unmapped extra have no path in the mapping and are left
  // out.
  EXPECT_THAT(values.setValues,
              ElementsAre("fixed=1", "count=0", "class=null", "mem.req=1Gi", "size=5Gi", "cpu.lim=500m",
                          "mem.lim=2Gi", "pv=false", "side.class=ssd", "side.pv=true"));
  EXPECT_THAT(values.setJSONValues, ElementsAre("j={}", R"(tol=[{"key":"a"}])"));
  // Without a Helm spec there is no mapping, so every setting is dropped.
  EXPECT_THAT(BuildMergedValues(std::nullopt, install).setValues, IsEmpty());
}

TEST(AddonValues, TakesAbsentSettingsAsEmpty) {
  const auto helm = FromYaml<HelmTypeInstallSpec>(kHelm);
  EXPECT_EQ(data::Encode(BuildMergedValues(helm, std::nullopt)), data::Encode(helm.installValues));
}

TEST(AddonValues, BecomeArgumentsOfHelm) {
  const auto helm = FromYaml<HelmTypeInstallSpec>(kHelm);
  kube::Container container{.args = {"upgrade"}};
  // Plain values share one --set, joined by commas, while each JSON value gets its own flag. The
  // values come from the argument and not from installValues, so fixed=1 is absent. An option with
  // an empty value, such as wait, becomes a bare flag.
  helm.BuildContainerArgs(
      container, {.urls = {"a.yaml"}, .setValues = {"a=1", "b=2"}, .setJSONValues = {"c=[]", "d={}"}});
  EXPECT_EQ(Join(container.args, " "),
            "upgrade --version 1.2.0 --wait --values a.yaml --set a=1,b=2 --set-json c=[] --set-json d={}");

  container.args.clear();
  helm.BuildContainerArgs(container, {});
  // Empty values add no flags, but the install options are still written, version before wait
  // although kHelm lists them the other way round.
  EXPECT_THAT(container.args, ElementsAre("--version", "1.2.0", "--wait"));
}

TEST(Addon, NamesItsExtrasOnlyAsAHelmAddon) {
  auto addon = FromYaml<Addon>("spec: {type: Helm, helm: {valuesMapping: {extras: [{name: b}, {name: a}]}}}");
  EXPECT_THAT(addon.GetExtraNames(), ElementsAre("b", "a"));
  // The Helm part is still filled in; the type alone decides that it is ignored.
  addon.spec.type = "Other";
  EXPECT_THAT(addon.GetExtraNames(), IsEmpty());
  EXPECT_THAT(FromYaml<Addon>("spec: {type: Helm}").GetExtraNames(), IsEmpty());
}

TEST(Addon, SortsDefaultsWithSelectorsFirst) {
  const auto spec = FromYaml<AddonSpec>(R"(defaultInstallValues:
    [{storageClass: a}, {storageClass: b, selectors: [{}]}, {storageClass: c}, {storageClass: d, selectors: [{}]}])");
  std::string order;
  for (const auto& item : spec.GetSortedDefaultInstallValues()) order += item.storageClass;
  // The sort has to be stable: b and d, which have selectors, move ahead of a and c, and both
  // pairs keep their order.
  EXPECT_EQ(order, "bdac");
}

}  // namespace
}  // namespace quarx::extensions::v1alpha1
