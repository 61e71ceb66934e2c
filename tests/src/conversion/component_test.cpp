// Components and their definitions.
#include "src/conversion/conversion.h"
#include "src/types/labels.h"
#include "tests/src/apis/from_yaml.h"
#include "tests/support/cluster.h"

namespace quarx::conversion {
namespace {

// Sets the spec alone, so whatever metadata the result carries was added by ConvertTo.
apps::v1::ComponentDefinition Converted(std::string_view spec) {
  apps::v1alpha1::ComponentDefinition definition;
  definition.spec = FromYaml<apps::v1alpha1::ComponentDefinitionSpec>(spec);
  return ConvertTo(definition);
}

TEST(ComponentDefinitionConversion, MapsRolesTemplatesAndVariables) {
  const apps::v1::ComponentDefinition hub = Converted(R"(
    roles:
    - {name: leader, writable: true, serviceable: true, votable: true}
    - {name: follower, serviceable: true}
    - {name: learner}
    - {name: witness}
    configs: [{name: c, templateRef: of-c}]
    scripts: [{name: s, templateRef: of-s}]
    systemAccounts: [{name: root, statement: CREATE USER root}]
    vars:
    - {name: PLAIN, value: v}
    - {name: COUNT, valueFrom: {componentVarRef: {replicas: Required}}}
    - {name: PODS, valueFrom: {componentVarRef: {compDef: d, instanceNames: Required}}}
    - {name: PLAIN, valueFrom: {componentVarRef: {compDef: e, instanceNames: Optional}}})");
  // A role with all three flags gets priority 4, one that is just serviceable 3, and one with none
  // 1. instanceNames is renamed to podNames, and the variable is looked up by name. PLAIN occurs
  // twice, so the reference of the second lands on the first, beside its value v, and the second
  // is left with podNames null.
  EXPECT_THAT(data::Encode(hub.spec), Holds(R"(
    roles:
    - {updatePriority: 4, participatesInQuorum: false}
    - {updatePriority: 3}
    - {updatePriority: 1}
    - {updatePriority: 1}
    configs: [{template: of-c}]
    scripts: [{template: of-s}]
    systemAccounts: [{name: root, statement: null}]
    vars:
    - {value: v, valueFrom: {componentVarRef: {compDef: e, podNames: Optional}}}
    - valueFrom: {componentVarRef: {replicas: Required, podNames: null}}
    - valueFrom: {componentVarRef: {compDef: d, podNames: Required}}
    - valueFrom: {componentVarRef: {podNames: null}})"));
}

TEST(ComponentDefinitionConversion, KeepsOnlyActionsThatRunACommand) {
  apps::v1::ComponentDefinition hub = Converted(R"(
    lifecycleActions:
      postProvision: {builtinHandler: mysql}
      preTerminate: {customHandler: {http: {port: 80}}}
      memberJoin: {customHandler: {image: i, targetPodSelector: Any, exec: {command: [join]}, timeoutSeconds: 3}}
      roleProbe: {periodSeconds: 2, customHandler: {exec: {args: [role]}, timeoutSeconds: 5}}
      switchover: {withCandidate: {exec: {command: [switch]}}})");
  // Compares the whole value, so an action without a command must be absent, not empty. image and
  // targetPodSelector move into exec, while the time limit of the handler moves up to the action:
  // the probe's 5 ends up next to its period of 2.
  EXPECT_EQ(data::Encode(hub.spec.lifecycleActions.value()), data::ParseYaml(R"(
    memberJoin: {exec: {image: i, targetPodSelector: Any, command: [join]}, timeoutSeconds: 3}
    roleProbe: {exec: {args: [role]}, timeoutSeconds: 5, periodSeconds: 2}
    switchover: {})"));
  // The handlers that v1 dropped come back from the annotation.
  EXPECT_THAT(data::Encode(ConvertFrom(hub).spec), Holds(R"(
    lifecycleActions:
      postProvision: {builtinHandler: mysql}
      preTerminate: {customHandler: {http: {port: 80}}})"));
}

TEST(ComponentDefinitionConversion, BringsBackActionsAddedInV1OnlyWithTheAnnotation) {
  // Even an empty spec leaves the annotation behind, and the first conversion back below depends
  // on it.
  apps::v1::ComponentDefinition hub = Converted("{}");
  hub.spec.lifecycleActions =
      FromYaml<apps::v1::ComponentLifecycleActions>("dataDump: {exec: {command: [dump]}}");
  // This has to run before the next check, because the same hub is converted twice and the first
  // call uses up the annotation. With it the command returns as a customHandler; without it the
  // action is there but its handler is null.
  EXPECT_THAT(data::Encode(ConvertFrom(hub).spec),
              Holds("lifecycleActions: {dataDump: {customHandler: {exec: {command: [dump]}}}}"));
  // That took the annotation off.
  EXPECT_THAT(data::Encode(ConvertFrom(hub).spec),
              Holds("lifecycleActions: {dataDump: {customHandler: null}}"));
}

TEST(ComponentConversion, SetsTheTerminationPolicyAndTheClusterUid) {
  apps::v1alpha1::Component component;
  // There is no annotation yet, so the uid is taken from the label.
  component.metadata.labels[types::kClusterUidLabel] = "labelled";
  const apps::v1::Component hub = ConvertTo(component);
  EXPECT_EQ(hub.spec.terminationPolicy, "Delete");
  EXPECT_EQ(ValueOf(hub.metadata.annotations, types::kClusterUidLabel), "labelled");
  // ConvertTo also writes the uid into the object it was given, not just into its result.
  EXPECT_EQ(ValueOf(component.metadata.annotations, types::kClusterUidLabel), "labelled");

  // The label is still set, so this shows that an existing annotation outranks it.
  component.metadata.annotations[types::kClusterUidLabel] = "annotated";
  EXPECT_EQ(ConvertTo(component).metadata.annotations.at(types::kClusterUidLabel), "annotated");
}

}  // namespace
}  // namespace quarx::conversion
