/*
 * Pins the conversion of a Cluster from v1alpha1 to v1 and back. Converted builds a legacy cluster
 * from YAML and converts it up, and LegacySpec converts the result down again. What v1 cannot
 * express travels in an annotation, so many tests edit the v1 object in between and check which
 * side wins. The last two cover the scheduling policies derived from the older affinity, tenancy
 * and availability fields.
 */
#include "tests/support/cluster.h"

#include "src/conversion/conversion.h"
#include "src/types/labels.h"
#include "tests/src/apis/from_yaml.h"

namespace quarx::conversion {
namespace {

// Lists the shardings whose shards must be kept apart, as names joined by commas.
constexpr char kKeptApart[] = "apps.dorvane.io/shard-pod-anti-affinity";

// `spec` is the inside of a YAML flow map.
apps::v1::Cluster Converted(std::string_view spec) {
  // In the format string doubled braces stand for one, so `{{{}}}` puts a single pair around
  // `spec`. The name m comes back as the instance label in the derived pod selectors.
  return ConvertTo(
      FromYaml<apps::v1alpha1::Cluster>(fmt::format("{{metadata: {{name: m}}, spec: {{{}}}}}", spec)));
}

// Takes the hub by value because ConvertFrom removes the annotation from the object it is given;
// the caller's hub keeps its own.
Value LegacySpec(apps::v1::Cluster hub) { return data::Encode(ConvertFrom(hub).spec); }

TEST(ClusterConversion, RenamesFieldsAndStoresTheRest) {
  const apps::v1::Cluster hub = Converted(R"(
    clusterDefinitionRef: mysql, clusterVersionRef: mysql-8, terminationPolicy: Halt,
    services: [{name: a, shardingSelector: s}, {name: b, shardingSelector: s, componentSelector: c}],
    componentSpecs: [{name: c, componentDefRef: db, monitor: false, instanceUpdateStrategy: {partition: 1}}],
    shardingSpecs: [{name: s, shards: 3, template: {enabledLogs: [slow]}}])");
  // A shardingSelector moves into componentSelector if that is empty, as for service a; service b
  // keeps its own c. Halt has no v1 counterpart and becomes DoNotTerminate.
  EXPECT_THAT(data::Encode(hub.spec), Holds(R"(
    clusterDef: mysql
    terminationPolicy: DoNotTerminate
    services: [{componentSelector: s}, {componentSelector: c}]
    shardings: [{name: s, shards: 3}])"));
  EXPECT_THAT(Keys(hub.metadata.annotations), ElementsAre(types::kIncrementConverterAnnotation));
  // Components and shardings are stored under their names, not their positions. The exact text
  // matters, as it is what ConvertFrom later reads from stored objects.
  EXPECT_EQ(
      ValueOf(hub.metadata.annotations, types::kIncrementConverterAnnotation),
      R"({"spec":{"clusterDefinitionRef":"mysql","clusterVersionRef":"mysql-8","terminationPolicy":"Halt",)"
      R"("resources":{"cpu":"0","memory":"0"},"storage":{"size":"0"},"components":{"c":{)"
      R"("componentDefRef":"db","instanceUpdateStrategy":{"partition":1},"monitor":false}},)"
      R"("shardings":{"s":{"enabledLogs":["slow"]}}},"status":{}})");
}

TEST(ClusterConversion, RenamesBackOnlyWithTheAnnotation) {
  apps::v1::Cluster hub =
      Converted("clusterDefinitionRef: old, terminationPolicy: Halt, shardingSpecs: [{name: s}]");
  hub.spec.clusterDef = "new";
  hub.spec.terminationPolicy = apps::v1::kDelete;
  // The two fields differ: the new clusterDef replaces the stored reference, but the stored Halt
  // wins over the Delete set in v1.
  EXPECT_THAT(LegacySpec(hub),
              Holds("{clusterDefinitionRef: new, terminationPolicy: Halt, shardingSpecs: [{name: s}]}"));
  hub.metadata.annotations.clear();
  // Without the annotation there is nothing to restore, so clusterDef and the shardings are not
  // renamed back and just the policy is carried over.
  EXPECT_THAT(LegacySpec(hub),
              Holds("{clusterDefinitionRef: null, terminationPolicy: Delete, shardingSpecs: null}"));
}

TEST(ClusterConversion, RestoresShardingsByName) {
  apps::v1::Cluster hub = Converted(R"(shardingSpecs: [
    {name: z, shards: 1, template: {componentDefRef: of-z}},
    {name: gone, template: {componentDefRef: of-gone}},
    {name: a, shards: 2, template: {componentDefRef: of-a}}])");
  // Renaming cuts a sharding off from its stored fields, so "new" gets no componentDefRef although
  // it sits where "gone" was. The names are out of alphabetical order on purpose: z and a must
  // find their own fields and keep their places.
  hub.spec.shardings[1].name = "new";
  hub.spec.shardings.push_back({.name = "newer", .shards = 5});
  EXPECT_THAT(LegacySpec(hub), Holds(R"(
    shardingSpecs:
    - {name: z, shards: 1, template: {componentDefRef: of-z}}
    - {name: new, template: {componentDefRef: null}}
    - {name: a, shards: 2, template: {componentDefRef: of-a}}
    - {name: newer, shards: 5})"));
}

TEST(ClusterConversion, DerivesSchedulingPolicies) {
  struct Case {
    std::string_view cluster;
    std::string_view component;
    // "*pods" selects the component's pods.
    std::string_view policy;
  };
  // Cases run from no policy to derived ones. Tolerations of the cluster alone derive nothing. A
  // schedulingPolicy on either level stops the derivation: the component's is kept as it is, the
  // cluster's leaves the component with none. A component's affinity replaces that of the cluster,
  // and each topology key gives one anti-affinity term and one spread constraint. Required yields
  // hard rules, otherwise they are preferences. An affinity also outranks availabilityPolicy,
  // which is why the nodeLabels case has no zone in it.
  const Case cases[] = {
      {"tolerations: [{key: ignored}]", "", "null"},
      {"topology: t", "tolerations: [{key: k}]", "{tolerations: [{key: k}]}"},
      {"schedulingPolicy: {}, availabilityPolicy: node", "affinity: {topologyKeys: [k]}", "null"},
      {"availabilityPolicy: node", "schedulingPolicy: {nodeName: own}, tolerations: [{key: k}]",
       "{nodeName: own}"},
      {"affinity: {topologyKeys: [ignored]}", "affinity: {podAntiAffinity: Required, topologyKeys: [a, b]}",
       R"({
        affinity: {podAntiAffinity: {requiredDuringSchedulingIgnoredDuringExecution: [
          {labelSelector: *pods, topologyKey: a}, {labelSelector: *pods, topologyKey: b}]}},
        topologySpreadConstraints: [
          {maxSkew: 1, topologyKey: a, whenUnsatisfiable: DoNotSchedule, labelSelector: *pods},
          {maxSkew: 1, topologyKey: b, whenUnsatisfiable: DoNotSchedule, labelSelector: *pods}]})"},
      {"availabilityPolicy: zone, affinity: {nodeLabels: {disk: 'ssd,nvme', arch: arm}}", "", R"({
        affinity: {podAntiAffinity: {}, nodeAffinity: {requiredDuringSchedulingIgnoredDuringExecution: {
          nodeSelectorTerms: [{matchExpressions: [
            {key: arch, operator: In, values: [arm]}, {key: disk, operator: In, values: [ssd, nvme]}]}]}}}})"},
      {"tenancy: DedicatedNode, availabilityPolicy: zone", "", R"({
        affinity: {podAntiAffinity: {preferredDuringSchedulingIgnoredDuringExecution: [
          {weight: 100, podAffinityTerm: {labelSelector: *pods, topologyKey: &zone topology.kubernetes.io/zone}}]}},
        topologySpreadConstraints: [
          {maxSkew: 1, topologyKey: *zone, whenUnsatisfiable: ScheduleAnyway, labelSelector: *pods}]})"},
      {"tenancy: DedicatedNode, availabilityPolicy: none", "", "{affinity: {podAntiAffinity: {}}}"},
      {"tenancy: DedicatedNode", "", "{affinity: {podAntiAffinity: {}}}"},
  };
  for (const auto& [cluster, component, policy] : cases) {
    // With an empty component the map ends in a comma, which YAML flow maps permit.
    const std::string spec = fmt::format("{}, componentSpecs: [{{name: c, {}}}]", cluster, component);
    // The anchor and its aliases have to be in one document, with `pods` first, or *pods would not
    // resolve.
    const Value expected = data::ParseYaml(
        "pods: &pods {matchLabels: {app.kubernetes.io/instance: m, apps.dorvane.io/component-name: c}}\n"
        "policy: " +
        std::string(policy));
    const Value converted = data::Encode(Converted(spec).spec.componentSpecs.at(0));
    EXPECT_EQ(data::Get(converted, {"schedulingPolicy"}), expected.at("policy")) << spec;
  }
}

TEST(ClusterConversion, NamesTheShardingsWhoseDerivedAntiAffinityIsRequired) {
  const apps::v1::Cluster hub = Converted(R"(availabilityPolicy: node, shardingSpecs: [
    {name: z, template: {affinity: {podAntiAffinity: Required}}},
    {name: preferred, template: {name: other}},
    {name: own, template: {affinity: {podAntiAffinity: Required}, schedulingPolicy: {}}},
    {name: a, template: {affinity: {podAntiAffinity: Required}}}])");
  // The names keep the order of the list. "preferred" is left out as its rule is soft, and "own"
  // because its policy was given and not derived.
  EXPECT_EQ(ValueOf(hub.metadata.annotations, kKeptApart), "z,a");
  // The selector uses the name of the sharding, not the name "other" inside its template.
  EXPECT_THAT(data::Encode(hub.spec.shardings.at(1).template_), Holds(R"(
    schedulingPolicy:
      topologySpreadConstraints:
      - {topologyKey: kubernetes.io/hostname, labelSelector: {matchLabels: {apps.dorvane.io/component-name: preferred}}})"));
}

}  // namespace
}  // namespace quarx::conversion
