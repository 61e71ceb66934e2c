/*
 * Checks the summaries of components and instances that are computed from a cluster and its pods,
 * without a server. WithCluster gives the specification, Instance gives pods, and the tests put
 * both into a ClusterObjects before they ask for the summaries.
 */
#include "src/cluster/info.h"

#include "tests/src/apis/from_yaml.h"

namespace quarx::cluster {
namespace {

// The label managed-by counts by its presence: a pod without it is not taken for an instance of
// the component.
kube::Pod Instance(std::string_view name, std::string_view phase) {
  auto pod = kube::NewObject<kube::Pod>("default", name);
  pod.metadata.labels = {{"apps.dorvane.io/component-name", "db"}, {"workloads.dorvane.io/managed-by", ""}};
  pod.status.phase = phase;
  return pod;
}

// The template big brings its own resources and idle none. The access modes hold a duplicate and
// are out of order, to show that the summary sorts and shortens them.
ClusterObjects WithCluster() {
  return {.cluster = FromYaml<apps::v1::Cluster>(R"(
metadata: {name: c1}
spec:
  componentSpecs:
  - name: db
    serviceVersion: 8.0.1
    replicas: 5
    resources: {requests: {cpu: 500m}, limits: {memory: 1Gi}}
    instances: [{name: idle}, {name: big, resources: {limits: {cpu: 4}}}]
    volumeClaimTemplates:
    - {name: data, spec: {accessModes: [ReadWriteMany, ReadWriteOnce, ReadWriteMany]}}
)")};
}

TEST(Info, GroupsTheInstancesOfAComponentByTemplate) {
  ClusterObjects objects = WithCluster();
  objects.pods = {Instance("c1-db-0", "Running"),    Instance("c1-db-1", "Running"),
                  Instance("c1-db-2", "Pending"),    Instance("c1-db-3", "Unknown"),
                  Instance("c1-db-big-0", "Failed"), Instance("c1-db-job", "Failed")};
  // Turns the last pod into one that merely carries the component's label. It would otherwise add
  // a failed instance.
  objects.pods.back().metadata.labels.erase("workloads.dorvane.io/managed-by");

  Strings views;
  for (const ComponentInfo& info : GetComponentInfo(objects)) {
    views.push_back(Join({info.instance_template_name, info.status, info.replicas, info.cpu, info.memory,
                          Join(BuildStorageSize(info.storage), "\n"),
                          Join(BuildStorageClass(info.storage), "\n"), info.storage.at(0).access_mode},
                         "|"));
  }
  EXPECT_THAT(views, ElementsAre("big|0 / 0 / 0 / 1 |1 / 1|4 / 4|<none>|data:0|<none>|RWO,RWX",
                                 "|2 / 1 / 0 / 0 |5 / 4|500m / 0|1Gi / 1Gi|data:0|<none>|RWO,RWX"));
}

TEST(Info, ShowsAPodThatTheClusterDoesNotAccountFor) {
  // The pod has no component, one that the cluster lacks, or a known component name under an
  // unknown sharding. In the last case the name db must not be enough to borrow that component's
  // version and volumes.
  for (const StringMap& labels :
       {StringMap{}, StringMap{{"apps.dorvane.io/component-name", "gone"}},
        StringMap{{"apps.dorvane.io/component-name", "db"}, {"apps.dorvane.io/sharding-name", "gone"}}}) {
    ClusterObjects objects = WithCluster();
    objects.pods = {Instance("stray", "Running")};
    objects.pods[0].metadata.labels = labels;

    const std::vector<InstanceInfo> instances = GetInstanceInfo(objects);
    ASSERT_EQ(instances.size(), 1);
    EXPECT_EQ(instances[0].name, "stray");
    EXPECT_THAT(BuildStorageSize(instances[0].storage), ElementsAre("<none>"));
    EXPECT_EQ(instances[0].service_version, "");
  }
}

}  // namespace
}  // namespace quarx::cluster
