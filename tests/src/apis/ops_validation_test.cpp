/*
 * Runs requests through validation and compares the exact error text with the expected one. The
 * phase gate is tested on its own with plain objects, while the fixture's tests build a request
 * from YAML, pass it to Validate with a cluster held in memory, and let the validator read
 * definitions, storage classes and claims through a client. Tests that need such objects apply
 * them before asking for a verdict. The table helpers build on each other: a scaling entry is
 * wrapped into a request body, the body into a whole request, and the request yields one message.
 */
#include "lib/kube/factory.h"
#include "src/apis/operations/v1alpha1/validation.h"
#include "tests/src/apis/from_yaml.h"
#include "tests/support/cluster.h"

namespace quarx::operations::v1alpha1 {
namespace {

// The text that ErrorOf gives when nothing is thrown, so that accepted and refused requests can
// share one table.
constexpr char kPasses[] = "(no error)";

// In db the template big.v2 takes two of the three replicas and "one" takes the third, so none is
// left for the default template. Bounded and orphan differ in whether a test stores their
// definition. Many expected messages depend on these counts and names, so a change here reaches
// most of the tables below.
constexpr char kCluster[] = R"(
metadata: {name: c}
spec:
  componentSpecs:
  - name: db
    replicas: 3
    instances: [{name: big.v2, replicas: 2, volumeClaimTemplates: [{name: scratch}]}, {name: one}]
    volumeClaimTemplates: [{name: data}, {name: log}]
  - {name: bounded, componentDef: bounded, replicas: 3}
  - {name: orphan, componentDef: gone, replicas: 3}
  shardings:
  - {name: shard, template: {replicas: 2, instances: [{name: tpl}], volumeClaimTemplates: [{name: data}]}}
  - {name: few, shardingDef: few, template: {componentDef: bounded, replicas: 2}}
status: {phase: Updating})";

// The cluster is handed to the validator as an object and is not applied to the server;
// definitions, storage classes and claims have to be applied by the test that needs them.
class OpsValidation : public ClusterTest {
 protected:
  // The body of a request's spec, and the message that it gets.
  using Cases = std::initializer_list<std::pair<std::string, std::string>>;

  // Fills in the namespace and cluster name, which the cases leave out, and returns the message of
  // the first error thrown. The namespace shows up again in the hint "-n default" of a volume
  // error.
  std::string Verdict(const std::string& request_yaml) {
    auto request = FromYaml<OpsRequest>(request_yaml);
    request.metadata.namespace_ = "default";
    request.spec.clusterName = "c";
    return ErrorOf([&] { Validate(request, factory_.client(), cluster_, PhaseCheck::kCheck); });
  }

  // The body is pasted after the type inside a flow mapping, so it must be bare keys and values
  // without outer braces.
  void ExpectVerdicts(const std::string& type, Cases cases) {
    for (const auto& [body, message] : cases) {
      EXPECT_EQ(Verdict("spec: {type: " + type + ", " + body + "}"), message) << body;
    }
  }

  // Each case is one entry of a horizontal scaling of the component.
  void ExpectScaling(const std::string& component, Cases cases) {
    // An entry is pasted inside the braces of one list element. A case may therefore close that
    // element and open another, which is how two entries for the same component are written.
    for (const auto& [entry, message] : cases) {
      ExpectVerdicts("HorizontalScaling",
                     {{"horizontalScaling: [{componentName: " + component + ", " + entry + "}]", message}});
    }
  }

  // Doubled braces are literal ones to fmt; only the three single pairs are filled in.
  std::string Expand(std::string_view component, std::string_view volume, std::string_view size) {
    return Verdict(
        fmt::format("spec: {{type: VolumeExpansion, volumeExpansion: [{{componentName: {}, "
                    "volumeClaimTemplates: [{{name: {}, storage: {}}}]}}]}}",
                    component, volume, size));
  }

  // A claim of 2Gi for the volume "data".
  void AddClaim(std::string_view name, std::string_view owner_labels, std::string_view storage_class) {
    // The owner labels decide which component, instance template or sharding the claim belongs to.
    // The storage class is pasted without quotes, so the text null becomes a YAML null and the
    // claim names no class.
    Apply(fmt::format(R"(
apiVersion: v1
kind: PersistentVolumeClaim
metadata: {{name: {}, labels: {{app.kubernetes.io/instance: c, apps.dorvane.io/vct-name: data, {}}}}}
spec: {{storageClassName: {}}}
status: {{capacity: {{storage: 2Gi}}}})",
                      name, owner_labels, storage_class));
  }

  apps::v1::Cluster cluster_ = FromYaml<apps::v1::Cluster>(kCluster);
  kube::Factory factory_{{.kubeconfig = HomePath(".kube/config"), .cache_dir = HomePath("cache")}};
};

TEST(OpsPhaseGate, LetsARequestThroughWhenItIsForcedOrCanWait) {
  // Restart is allowed from Running only, while the cluster starts out as Updating.
  const OpsRequestBehaviourTable behaviours{{"Restart", {.from_cluster_phases = {"Running"}}}};
  const std::string forbidden =
      "OpsRequest.spec.type=Restart is forbidden when Cluster.status.phase=Updating";
  auto request = FromYaml<OpsRequest>("{metadata: {name: r}, spec: {type: Restart}}");
  auto cluster = FromYaml<apps::v1::Cluster>(kCluster);
  // Captures by reference, so each call judges the request and cluster as they have been changed
  // up to then.
  const auto verdict = [&] { return ErrorOf([&] { ValidateClusterPhase(request, cluster, behaviours); }); };

  // Without a table that restricts the type, the phase does not matter.
  EXPECT_NO_THROW(ValidateClusterPhase(request, cluster));
  EXPECT_EQ(verdict(), forbidden);
  // The annotation can excuse a wrong phase. A request passes when its own entry is marked as
  // queued, or when a list with other entries does not name it yet. An empty list, or an own entry
  // without the mark, leaves the phase rule in force. A value that is not a list is reported as an
  // error, not ignored.
  const std::pair<const char*, std::string> queues[] = {
      {"[]", forbidden},
      {R"([{"name":"other","inQueue":true},{"name":"r"}])", forbidden},
      {R"([{"name":"r","inQueue":true}])", kPasses},
      {R"([{"name":"other"}])", kPasses},
      {"{}", "expected array, got object"},
  };
  for (const auto& [queue, message] : queues) {
    cluster.metadata.annotations["dorvane.io/ops-request"] = queue;
    EXPECT_EQ(verdict(), message) << queue;
  }
  // The annotation still holds the object that was refused last, so passing here also shows that a
  // forced request does not stumble over it.
  request.spec.force = true;
  EXPECT_EQ(verdict(), kPasses);

  // Force and the annotation are both taken away, so that the phase Running is the only reason
  // left to pass.
  request.spec.force = false;
  cluster.metadata.annotations.clear();
  cluster.status.phase = "Running";
  EXPECT_EQ(verdict(), kPasses);
}

TEST_F(OpsValidation, EachCheckedTypeNeedsItsOwnRecord) {
  // The path in the message is not always the type's name: RebuildInstance reads its entries from
  // rebuildFrom.
  const std::pair<const char*, std::string> paths[] = {{"Expose", "expose"},
                                                       {"Restart", "restart"},
                                                       {"Upgrade", "upgrade"},
                                                       {"Switchover", "switchover"},
                                                       {"RebuildInstance", "rebuildFrom"},
                                                       {"VerticalScaling", "verticalScaling"},
                                                       {"HorizontalScaling", "horizontalScaling"},
                                                       {"VolumeExpansion", "volumeExpansion"}};
  for (const auto& [type, path] : paths) {
    // A stop record is present but belongs to another type, so it must not stand in for the
    // missing one.
    ExpectVerdicts(type, {{"stop: [{}]", "\"spec." + path + "\" can not be empty"}});
  }
  // An upgrade record also needs components, but their names are not looked up in the cluster:
  // "any" passes. That is why Upgrade is missing from the table in the next test.
  ExpectVerdicts("Upgrade", {{"upgrade: {}", R"("spec.upgrade.components" can not be empty)"},
                             {"upgrade: {components: [{componentName: any}]}", kPasses}});
  ExpectVerdicts("Stop", {{"stop: []", kPasses}});
}

TEST_F(OpsValidation, ReportsAllUnknownComponentsInTheRequestsOrder) {
  // The names db and shard are found, one as a component and the other as a sharding, and only z
  // and a remain. They are listed in the request's order, not sorted. The entries carry nothing
  // but names, so this check has to come before those of their contents; a switchover would
  // otherwise complain about its missing instanceName.
  const std::pair<const char*, std::string> keys[] = {{"Expose", "expose"},
                                                      {"Restart", "restart"},
                                                      {"Switchover", "switchover"},
                                                      {"RebuildInstance", "rebuildFrom"},
                                                      {"VerticalScaling", "verticalScaling"},
                                                      {"HorizontalScaling", "horizontalScaling"},
                                                      {"VolumeExpansion", "volumeExpansion"}};
  for (const auto& [type, key] : keys) {
    ExpectVerdicts(
        type,
        {{key + ": [{componentName: z}, {componentName: db}, {componentName: shard}, {componentName: a}]",
          "components: [z a] not found, in cluster.spec.componentSpecs or cluster.spec.shardingSpecs"}});
  }
}

TEST_F(OpsValidation, ExposeAndSwitchoverMayLeaveTheComponentOut) {
  // An empty list is accepted, unlike a missing one. Ports are demanded only when exposure is
  // switched on without a component, and then for each service: the second service without ports
  // spoils the fourth case.
  ExpectVerdicts("Expose", {
                               {"expose: []", kPasses},
                               {"expose: [{switch: Disable, services: [{}]}]", kPasses},
                               {"expose: [{switch: Enable, services: [{ports: [{port: 1}]}]}]", kPasses},
                               {"expose: [{switch: Enable, services: [{ports: [{port: 1}]}, {}]}]",
                                "spec.expose.services.ports must be specified when componentName is empty"},
                               {"expose: [{}, {}]", "at most one spec.expose.componentName can be empty"},
                           });
  // With a componentObjectName no component has to be named, and the name "any" is not looked up
  // in the cluster. The instance name is still required.
  ExpectVerdicts("Switchover",
                 {
                     {"switchover: [{componentObjectName: any, instanceName: p}]", kPasses},
                     {"switchover: [{componentName: db}]", R"("switchover.instanceName" can not be empty)"},
                 });
}

TEST_F(OpsValidation, VerticalScalingChecksTemplatesAndResources) {
  // Quantities are compared by value, so a request of 1 fits a limit of 1000m, and a memory
  // request without a memory limit has nothing to exceed. The template tpl exists in shard but not
  // in db, so only the lookup in db fails.
  ExpectVerdicts(
      "VerticalScaling",
      {
          {"verticalScaling: [{componentName: db, requests: {cpu: 1, memory: 9Gi, hugepages-2Mi: 1}, limits: "
           "{cpu: 1000m}}]",
           kPasses},
          {"verticalScaling: [{componentName: shard, instances: [{name: tpl, limits: {gpu: 1}}]}]", kPasses},
          {"verticalScaling: [{componentName: db, instances: [{name: one}, {name: tpl}]}]",
           "instance: [tpl] not found in cluster: c"},
          {"verticalScaling: [{componentName: db, limits: {gpu: 1}}]",
           R"(invalid value for "gpu": resource key is not cpu or memory or hugepages- )"},
          {"verticalScaling: [{componentName: db, requests: {cpu: 1.5}, limits: {cpu: 1}}]",
           R"(invalid value for "1500m": must be less than or equal to cpu limit)"},
      });
}

std::string OutOfLimits(std::string_view direction, std::string_view component) {
  return fmt::format(
      R"(the number of replicas after scaling {} violates the replica limit for component "{}")", direction,
      component);
}

// Without a definition, a component may have 1 to 16384 replicas and a sharding may grow to 2048
// shards. The definitions applied here replace those bounds for bounded and few.
TEST_F(OpsValidation, ScalingStaysWithinTheLimitsOfTheDefinitions) {
  Apply(R"(
{apiVersion: apps.dorvane.io/v1, kind: ComponentDefinition, metadata: {name: bounded}, spec: {replicasLimit: {minReplicas: -5, maxReplicas: 4}}}
---
{apiVersion: apps.dorvane.io/v1, kind: ShardingDefinition, metadata: {name: few}, spec: {shardsLimit: {minShards: 3, maxShards: 9}}})");
  // Starting from 3 replicas, adding 16381 gives exactly 16384 and one more is refused. The
  // largest 32-bit change would overflow a 32-bit sum, yet must still be reported as too many.
  // Three named instances count as a change of 3 and leave none. Of two entries for db the later
  // counts: 3 - 1 = 2 passes, although the first alone would leave 0.
  ExpectScaling(
      "db",
      {
          {"scaleOut: {replicaChanges: 16381}", kPasses},
          {"scaleOut: {replicaChanges: 16382}", OutOfLimits("up", "db")},
          {"scaleOut: {replicaChanges: 2147483647}", OutOfLimits("up", "db")},
          {"scaleIn: {replicaChanges: 2}", kPasses},
          {"scaleIn: {replicaChanges: 3}", OutOfLimits("down", "db")},
          {"scaleIn: {onlineInstancesToOffline: [c-db-0, c-db-1, c-db-one-0]}", OutOfLimits("down", "db")},
          {"scaleIn: {replicaChanges: 3}}, {componentName: db, scaleIn: {replicaChanges: 1}", kPasses},
          {"shards: 2", R"(shards field cannot be used for the component "db")"},
      });
  // A new template without a replica count adds one, giving 3 + 1 = 4, the maximum; with two it is
  // 5. Removing 4 of 3 has its own message, because the minimum of -5 would let the result of -1
  // through.
  ExpectScaling("bounded",
                {
                    {"scaleOut: {newInstances: [{name: a}]}", kPasses},
                    {"scaleOut: {newInstances: [{name: a, replicas: 2}]}", OutOfLimits("up", "bounded")},
                    {"scaleIn: {replicaChanges: 4}",
                     R"("scaleIn.replicaChanges" can't be greater than 3 for component "bounded")"},
                });
  // The definition is not stored, so even a scaling that changes nothing fails on reading it.
  ExpectScaling("orphan", {{"scaleOut: {}", R"(componentdefinitions.apps.dorvane.io "gone" not found)"}});
  ExpectScaling(
      "shard",
      {
          {"shards: 2048", kPasses},
          {"shards: 2049",
           R"(the number of shards after horizontal scale violates the shards limit "shard")"},
          {"shards: 2, scaleIn: {}",
           R"(shards field cannot be used together with scaleOut or scaleIn for the component "shard")"},
          {"scaleOut: {fromBackup: {name: b}}",
           "sharding component shard does not support scaling out from backup"},
          {"scaleIn: {onlineInstancesToOffline: [p-0]}",
           R"(cannot specify onlineInstancesToOffline for a sharding component "shard")"},
      });
  // Both definitions apply to a sharding: the shard count must lie within 3 to 9, and the replicas
  // of each shard follow bounded, where 2 + 3 = 5 exceeds 4.
  ExpectScaling("few", {
                           {"shards: 9", kPasses},
                           {"shards: 2",
                            R"(the number of shards after horizontal scale violates the shards limit "few")"},
                           {"scaleOut: {replicaChanges: 3}", OutOfLimits("up", "few")},
                       });
}

TEST_F(OpsValidation, TheChangesOfAScalingMustAgree) {
  // The total, the changes per template and the named instances are checked against each other.
  // One named instance of big.v2 fits within its change of 2, but two instances of "one" do not
  // fit a change of 1. In the sum check, new template a adds one and the instance nohyphen
  // another, so 2 exceeds the stated 1. In the last case c-db-0 is in both lists, which is refused
  // whatever the counts are.
  ExpectScaling(
      "db",
      {
          {"scaleIn: {replicaChanges: 2, instances: [{name: big.v2, replicaChanges: 2}], "
           "onlineInstancesToOffline: [c-db-big.v2-0]}",
           kPasses},
          {"scaleOut: {replicaChanges: 1, offlineInstancesToOnline: [c-db-0, c-db-1]}",
           R"(the length of offlineInstancesToOnline can't be greater than the "replicaChanges" for the component)"},
          {"scaleOut: {instances: [{name: x}]}",
           R"(ScaleOut: cannot find the instance template "x" in component "db")"},
          {"scaleIn: {instances: [{name: one, replicaChanges: 2}]}",
           R"(ScaleIn: "replicaChanges" of instanceTemplate "one" can't be greater than 1)"},
          {"scaleOut: {instances: [{name: one, replicaChanges: 1}], offlineInstancesToOnline: [c-db-one-1, "
           "c-db-one-2]}",
           R"("replicaChanges" can't be less than 2 when 2 instances of the instance template "one" are configured in offlineInstancesToOnline)"},
          {"scaleOut: {newInstances: [{name: one}]}",
           R"(new instance template "one" already exists in component "db")"},
          {"scaleOut: {replicaChanges: 1, newInstances: [{name: a}], offlineInstancesToOnline: [nohyphen]}",
           R"(ScaleOut: "replicaChanges" can't be less than the sum of "replicaChanges" for specified instance templates)"},
          {"scaleOut: {offlineInstancesToOnline: [c-db-5, c-db-0]}, scaleIn: {onlineInstancesToOffline: "
           "[c-db-0]}",
           R"(instance "c-db-0" cannot be both in "OfflineInstancesToOnline" and "OnlineInstancesToOffline")"},
      });
}

TEST_F(OpsValidation, AScalingThatHasBegunIsJudgedByTheEarlierShape) {
  // The recorded shape has 6 replicas and no templates, so 6 - 5 + 1 = 2 is valid and "one" is
  // new. Judged by the current cluster, the same request would remove more than its 3 replicas and
  // add a template that exists already. The status has to be part of the YAML, so the table
  // helpers do not fit.
  EXPECT_EQ(Verdict(R"(
spec:
  type: HorizontalScaling
  horizontalScaling: [{componentName: db, scaleIn: {replicaChanges: 5}, scaleOut: {newInstances: [{name: one}]}}]
status: {lastConfiguration: {components: {db: {replicas: 6}}}})"),
            kPasses);
}

TEST_F(OpsValidation, AVolumeMustBeDefinedAndMustNotShrink) {
  Apply(
      "{apiVersion: storage.k8s.io/v1, kind: StorageClass, metadata: {name: elastic}, allowVolumeExpansion: "
      "true}");
  EXPECT_EQ(Expand("db", "tmp", "1Gi"),
            "volumeClaimTemplates: [tmp] not found in component: db, you can view infos by command: kubectl "
            "get cluster c -n default");

  // The claim reports 2Gi, so asking for the same size passes and only a smaller one is refused.
  AddClaim("a", "apps.dorvane.io/component-name: db, apps.dorvane.io/instance-template: big.v2", "elastic");
  EXPECT_EQ(Expand("db", "data", "2Gi"), kPasses);
  EXPECT_EQ(
      Expand("db", "data", "1Gi"),
      R"(requested storage size of volumeClaimTemplate "data" can not less than status.capacity.storage "2Gi" )");
  // No claim exists for log, and the claim for data belongs to db and not to shard, so neither
  // request has a current size to fall below.
  EXPECT_EQ(Expand("db", "log", "1Gi"), kPasses);
  EXPECT_EQ(Expand("shard", "data", "1Gi"), kPasses);
}

TEST_F(OpsValidation, AVolumesStorageClassMustAllowExpansion) {
  // The first part names the storage classes and is left empty when the claim has none; the owner
  // is followed by the instance template if there is one, as in db.one.
  const auto unsupported = [](std::string_view classes, std::string_view owner) {
    return fmt::format(
        "{}volumeClaimTemplate: [data] not support volume expansion in component: {}, you can view infos by "
        "command: kubectl get sc",
        classes, owner);
  };
  // The class does not mention expansion, which counts as not allowing it.
  Apply("{apiVersion: storage.k8s.io/v1, kind: StorageClass, metadata: {name: rigid}}");
  AddClaim("a", "apps.dorvane.io/component-name: db, apps.dorvane.io/instance-template: one", "rigid");
  EXPECT_EQ(Expand("db", "data", "3Gi"), unsupported("storageClass: [rigid] of ", "db.one"));
  // A class that does not exist is treated like one that forbids expansion. The claim is looked up
  // by its sharding label this time.
  AddClaim("b", "apps.dorvane.io/sharding-name: shard", "gone");
  EXPECT_EQ(Expand("shard", "data", "3Gi"), unsupported("storageClass: [gone] of ", "shard"));
  // Applying the same name again replaces claim b, which now has no class to name in the message.
  AddClaim("b", "apps.dorvane.io/sharding-name: shard", "null");
  EXPECT_EQ(Expand("shard", "data", "3Gi"), unsupported("", "shard"));

  // The same request was refused above because of the class rigid. When classes cannot be read,
  // that check gives way and the request passes, whereas claims that cannot be read are an error.
  server.Forbid({.resource = "storageclasses"});
  EXPECT_EQ(Expand("db", "data", "3Gi"), kPasses);
  server.Forbid({.resource = "persistentvolumeclaims"});
  EXPECT_THAT(Expand("db", "data", "3Gi"), HasSubstr("forbidden"));
}

}  // namespace
}  // namespace quarx::operations::v1alpha1
