/*
 * Checks the cluster object that a chart renders: first that its shape is usable, then how
 * scheduling options are written into it. CheckRenderedCluster reports the first fault by its
 * path, and ApplySchedulingPolicy changes the object in place.
 */
#include "src/cluster/rendered.h"

#include "lib/data/yaml.h"
#include "tests/support/cluster.h"

namespace quarx::cluster {
namespace {

TEST(RenderedCluster, MustBeWellFormedAndNameADefinition) {
  const std::string invalid = "invalid cluster rendered from db chart: ";
  // Null counts as absent for componentSpecs and componentDef, but not for an entry of a list. One
  // named definition anywhere is enough, so a first entry without one does no harm. A template
  // that is not an object is passed over, while a componentDef of the wrong type is an error.
  const std::pair<std::string, std::string> cases[] = {
      {"{clusterDef: db, componentSpecs: null}", "(no error)"},
      {"{componentSpecs: [{componentDef: null}, {componentDef: db}]}", "(no error)"},
      {"{shardings: [{template: 1}, {template: {componentDef: db}}]}", "(no error)"},
      {"[]", "cannot find spec in cluster object"},
      {"{componentSpecs: [{name: a}]}",
       "cannot find clusterDef in cluster spec or componentDef in componentSpecs or shardingSpecs"},
      {"{componentSpecs: {}}", invalid + "spec.componentSpecs must be of type array, not object"},
      {"{componentSpecs: [{}, a]}", invalid + "spec.componentSpecs[1] must be of type object, not string"},
      {"{componentSpecs: [{name: 1}]}",
       invalid + "spec.componentSpecs[0].name must be of type string, not integer"},
      {"{shardings: [null]}", invalid + "spec.shardings[0] must be of type object, not null"},
      {"{shardings: [{template: {componentDef: []}}]}",
       invalid + "spec.shardings[0].template.componentDef must be of type string, not array"},
  };
  for (const auto& [spec, message] : cases) {
    const Value cluster = data::ParseYaml("spec: " + spec);
    EXPECT_EQ(ErrorOf([&] { CheckRenderedCluster(cluster, "db"); }), message) << spec;
  }
}

TEST(RenderedCluster, KeepsItsOwnSchedulingUnlessTheOptionsMakeAPolicy) {
  const Value rendered = data::ParseYaml(R"(
      spec:
        componentSpecs: [{name: a, schedulingPolicy: {nodeName: n1}}, {replicas: 1}]
        shardings: [{name: s, template: {name: b}}, {name: t}])");
  Value cluster = rendered;
  // Tenancy and a required anti-affinity alone make no policy, so the object must stay equal to
  // the copy taken from rendered.
  ApplySchedulingPolicy(cluster, "c1", {.tenancy = "DedicatedNode", .pod_anti_affinity = "Required"});
  EXPECT_EQ(cluster, rendered);

  // Node labels do make a policy, and it replaces the old one as a whole: nodeName n1 is not
  // carried over. The component without a name and the sharding without a template receive
  // nothing.
  ApplySchedulingPolicy(cluster, "c1", {.node_labels = {{"disk", "ssd"}}});
  EXPECT_THAT(cluster, Holds(R"(
      spec:
        componentSpecs: [{schedulingPolicy: {nodeName: null, nodeSelector: {disk: ssd}}}, {schedulingPolicy: null}]
        shardings: [{template: {schedulingPolicy: {nodeSelector: {disk: ssd}}}}, {template: null}])"));
}

}  // namespace
}  // namespace quarx::cluster
