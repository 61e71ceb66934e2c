/*
 * Checks how a pod's status is boiled down to one word and how the resources of its containers are
 * added up. Both tests build pods from YAML and call one function, GetPodPhase or
 * PodRequestsAndLimits, without a server.
 */
#include "src/cluster/pod_summary.h"

#include "tests/src/apis/from_yaml.h"

namespace quarx::cluster {
namespace {

TEST(PodSummary, TellsThePhase) {
  // A reason goes before the phase, and a signal before an exit code, as in Init:Signal:9. One
  // finished init container of three gives Init:1/3. Among containers, the first with a reason
  // wins, so CrashLoopBackOff hides the later OOMKilled. If that word is Completed but another
  // container is ready, the pod's Ready condition decides between Running and NotReady.
  constexpr std::pair<const char*, const char*> kCases[] = {
      {"phase: Pending", "Pending"},
      {"phase: Failed, reason: Evicted", "Evicted"},
      {"phase: Pending, conditions: [{type: PodScheduled, reason: SchedulingGated}]", "SchedulingGated"},
      {"initContainerStatuses: [{state: {terminated: {}}}, {state: {waiting: {reason: PodInitializing}}}]",
       "Init:1/3"},
      {"initContainerStatuses: [{state: {waiting: {reason: ErrImagePull}}}]", "Init:ErrImagePull"},
      {"initContainerStatuses: [{state: {terminated: {exitCode: 1}}}]", "Init:ExitCode:1"},
      {"initContainerStatuses: [{state: {terminated: {exitCode: 137, signal: 9}}}]", "Init:Signal:9"},
      {"phase: Running, initContainerStatuses: [{state: {terminated: {reason: Completed}}}]", "Running"},
      {"containerStatuses: [{state: {waiting: {}}}, {state: {waiting: {reason: CrashLoopBackOff}}},"
       " {state: {terminated: {reason: OOMKilled}}}]",
       "CrashLoopBackOff"},
      {"containerStatuses: [{state: {terminated: {reason: Completed}}}, {state: {running: {}}}]",
       "Completed"},
      {"containerStatuses: [{state: {terminated: {reason: Completed}}}, {ready: true, state: {running: {}}}]",
       "NotReady"},
      {"containerStatuses: [{state: {terminated: {reason: Completed}}}, {ready: true, state: {running: {}}}],"
       " conditions: [{type: Ready, status: 'True'}]",
       "Running"},
  };
  for (const auto& [status, phase] : kCases) {
    // Each pod declares three init containers, which is where the total in Init:1/3 comes from.
    const std::string pod =
        fmt::format("{{spec: {{initContainers: [{{}}, {{}}, {{}}]}}, status: {{{}}}}}", status);
    EXPECT_EQ(GetPodPhase(FromYaml<kube::Pod>(pod)), phase) << status;
  }

  // A deletion time is enough for Terminating, even without a phase, and a lost node turns that
  // into Unknown.
  auto deleted = FromYaml<kube::Pod>("metadata: {deletionTimestamp: '2024-03-05T10:00:00Z'}");
  EXPECT_EQ(GetPodPhase(deleted), "Terminating");
  deleted.status.reason = "NodeLost";
  EXPECT_EQ(GetPodPhase(deleted), "Unknown");
}

TEST(PodSummary, AddsUpWhatRunsAtOneTime) {
  const kube::ResourceRequirements total = PodRequestsAndLimits(FromYaml<kube::Pod>(R"(
spec:
  overhead: {cpu: 10m, memory: 1Mi}
  initContainers:
  - {restartPolicy: Always, resources: {requests: {cpu: 100m, memory: 100Mi}}}
  - resources: {requests: {cpu: 50m, memory: 900Mi}}
  containers:
  - resources: {requests: {cpu: 500m, memory: 200Mi}, limits: {cpu: 1}}
  - resources: {requests: {cpu: 200m}}
)"));
  // The init container with restartPolicy Always keeps running, so its 100m joins the 500m and
  // 200m of the containers. That exceeds the 150m of the start-up phase, and the overhead of 10m
  // makes 810m.
  EXPECT_EQ(total.requests.at("cpu").String(), "810m");
  // Here start-up needs more: 900Mi and 100Mi exceed the 300Mi needed later, and the overhead
  // makes 1001Mi.
  EXPECT_EQ(total.requests.at("memory").String(), "1001Mi");
  EXPECT_EQ(total.limits.at("cpu").String(), "1010m");
  // The overhead raises a limit that exists, as for the CPU, but does not create one.
  EXPECT_FALSE(total.limits.contains("memory"));
}

}  // namespace
}  // namespace quarx::cluster
