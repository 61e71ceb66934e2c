/*
 * Judges small objects written as YAML with IsReady and compares the verdict with the one expected
 * for their kind. A table of kind, spec and status covers the verdicts that are returned, and a
 * second test covers the job whose failure is thrown as an error. No cluster takes part, since the
 * status text in each object is all that IsReady gets to see.
 */
#include "lib/helm/readiness.h"

#include "lib/data/yaml.h"
#include "tests/support/matchers.h"

namespace quarx::helm {
namespace {

TEST(Readiness, JudgesEachKindByItsStatus) {
  // Of 4 replicas 30% is 1.2, which has to count as 1: with 3 ready the deployment passes and with
  // 2 it does not. Rounded up to 2, the second row would come out ready.
  constexpr std::string_view kRolling = "replicas: 4, strategy: {rollingUpdate: {maxUnavailable: 30%}}";
  // Of 3 scheduled pods one may be unready, so 2 ready are enough. The allowance does not extend
  // to the update: with 2 of 3 updated the set has to wait, even if all 3 are ready.
  constexpr std::string_view kOneDown = "updateStrategy: {rollingUpdate: {maxUnavailable: 1}}";
  const struct {
    std::string_view kind;
    std::string_view spec;
    std::string_view status;
    bool ready;
  } cases[] = {
      {"Deployment", kRolling, "replicas: 4, updatedReplicas: 4, readyReplicas: 3", true},
      {"Deployment", kRolling, "replicas: 4, updatedReplicas: 4, readyReplicas: 2", false},
      {"Deployment", kRolling, "replicas: 5, updatedReplicas: 2, readyReplicas: 4", false},
      {"Deployment", "", "observedGeneration: 1, replicas: 1, updatedReplicas: 1, readyReplicas: 1", false},
      {"Deployment", "paused: true", "", true},
      {"Deployment", "replicas: 0", "", true},
      {"StatefulSet", "replicas: 2", "readyReplicas: 2, updatedReplicas: 2", true},
      {"StatefulSet", "", "readyReplicas: 1, updatedReplicas: 1, currentRevision: a, updateRevision: b",
       false},
      {"StatefulSet", "replicas: 3, updateStrategy: {rollingUpdate: {partition: 2}}",
       "readyReplicas: 3, updatedReplicas: 1, currentRevision: a, updateRevision: b", true},
      {"StatefulSet", "updateStrategy: {type: OnDelete}", "", true},
      {"DaemonSet", kOneDown, "desiredNumberScheduled: 3, updatedNumberScheduled: 3, numberReady: 2", true},
      {"DaemonSet", kOneDown, "desiredNumberScheduled: 3, updatedNumberScheduled: 2, numberReady: 3", false},
      {"Job", "completions: 2", "succeeded: 1, failed: 1", false},
      {"Job", "completions: 2", "succeeded: 2", true},
      {"Pod", "", "phase: Running, conditions: [{type: Ready, status: 'False'}]", false},
      {"PersistentVolumeClaim", "", "phase: Pending", false},
      {"Service", "type: NodePort", "", true},
      {"Service", "type: LoadBalancer", "", false},
      {"Service", "type: LoadBalancer", "loadBalancer: {ingress: [{ip: 10.0.0.1}]}", true},
      {"CustomResourceDefinition", "", "conditions: [{type: NamesAccepted, status: 'True'}]", false},
      {"CustomResourceDefinition", "", "conditions: [{type: Established, status: 'True'}]", true},
  };
  for (const auto& [kind, spec, status, ready] : cases) {
    // Both generations are 2, so a row is judged by its own status. The row that writes
    // observedGeneration: 1 repeats the key, and its false verdict depends on the later entry
    // winning.
    const std::string text = fmt::format(
        "{{kind: {}, metadata: {{generation: 2}}, spec: {{{}}}, status: {{observedGeneration: 2, {}}}}}",
        kind, spec, status);
    EXPECT_EQ(IsReady(data::ParseYaml(text)), ready) << text;
  }
}

TEST(Readiness, AFailedJobEndsTheWait) {
  // With a backoffLimit of 0 the first failed pod is already one too many. The job in the table
  // also has a failed pod but names no limit, and is merely not ready yet.
  const Value job = data::ParseYaml(
      "{kind: Job, metadata: {namespace: ns, name: j}, spec: {backoffLimit: 0}, status: {failed: 1}}");
  EXPECT_EQ(ErrorOf([&] { IsReady(job); }), "job is failed: ns/j");
}

}  // namespace
}  // namespace quarx::helm
