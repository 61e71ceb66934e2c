/*
 * Converts a component definition to v1 and back. Both ways start from a copy of the fields of the
 * same name and also translate the renamed variable property and the lifecycle actions. ConvertTo
 * derives update priorities as well and stores legacy values in an annotation. ConvertFrom
 * restores those first and translates afterwards, so a property or a command that the hub has wins
 * over the stored one.
 */
#include "lib/data/record_fields.h"
#include "src/apis/increment.h"
#include "src/conversion/conversion.h"
#include "src/conversion/lifecycle.h"

namespace quarx::conversion {
namespace {

namespace legacy = apps::v1alpha1;
namespace v1 = apps::v1;

// What the annotation holds.
struct ComponentDefinitionConverter {
  std::vector<legacy::ComponentConfigSpec> configs;
  std::vector<legacy::ComponentTemplateSpec> scripts;
  std::optional<legacy::MonitorConfig> monitor;
  std::optional<legacy::ComponentLifecycleActions> lifecycleActions;
  std::optional<std::string> roleArbitrator;
  // Holds over the switchover among the lifecycle actions.
  std::optional<legacy::ComponentSwitchover> lifecycleActionSwitchover;
  std::vector<legacy::ReplicaRole> roles;
  std::vector<legacy::SystemAccount> systemAccounts;

  static data::FieldTable Fields();
};

FIELDS(ComponentDefinitionConverter, NOT_EMPTY(configs), NOT_EMPTY(scripts), WHEN_SET(monitor),
       WHEN_SET(lifecycleActions), WHEN_SET(roleArbitrator), WHEN_SET(lifecycleActionSwitchover),
       NOT_EMPTY(roles), NOT_EMPTY(systemAccounts))

template <class T>
T& MakePresent(std::optional<T>& member) {
  return member ? *member : member.emplace();
}

// Of three roles, a writable one gets 3, a serviceable one that is not writable gets 2, and any
// other gets 1. `writable` is tested first, so it decides when both are set.
int64_t UpdatePriority(const legacy::ReplicaRole& role, int64_t role_count) {
  if (role.writable) return role_count;
  return role.serviceable ? role_count - 1 : 1;
}

// The one property of a variable's selector that was renamed.
constexpr auto kInstanceNames = &legacy::ComponentVarSelector::instanceNames;
constexpr auto kPodNames = &v1::ComponentVarSelector::podNames;

// Each variable that picks the property gives it to the first variable of its name in the other form.
template <class FromVar, class FromSelector, class ToVar, class ToSelector>
void CopyVarProperty(const std::vector<FromVar>& from,
                     std::optional<v1::VarOption> FromSelector::*from_property, std::vector<ToVar>& to,
                     std::optional<v1::VarOption> ToSelector::*to_property) {
  for (const FromVar& var : from) {
    if (!var.valueFrom || !var.valueFrom->componentVarRef) continue;
    const FromSelector& source = *var.valueFrom->componentVarRef;
    // Looked up by name, so the two lists may differ in order or length; a variable without a
    // namesake is passed over.
    ToVar* namesake = FindByName(to, var.name);
    if (!(source.*from_property) || namesake == nullptr) continue;

    // The namesake may lack the source or the selector, so both are created as needed. A new
    // selector starts with only the object reference that the two selector types share.
    std::optional<ToSelector>& target = MakePresent(namesake->valueFrom).componentVarRef;
    if (!target) target = ToSelector{static_cast<const v1::ClusterObjectReference&>(source)};
    (*target).*to_property = source.*from_property;
  }
}

void ChangesToComponentDefinition(const legacy::ComponentDefinitionSpec& spec,
                                  v1::ComponentDefinitionSpec& hub) {
  // The copy made before the call has given the hub these lists in the same order, so the index
  // pairs their entries.
  for (size_t i = 0; i < spec.roles.size(); ++i) {
    hub.roles[i].updatePriority = UpdatePriority(spec.roles[i], std::ssize(spec.roles));
  }
  for (size_t i = 0; i < spec.scripts.size(); ++i) hub.scripts[i].template_ = spec.scripts[i].templateRef;
  for (size_t i = 0; i < spec.configs.size(); ++i) hub.configs[i].template_ = spec.configs[i].templateRef;
  CopyVarProperty(spec.vars, kInstanceNames, hub.vars, kPodNames);
  if (spec.lifecycleActions) ToV1LifecycleActions(*spec.lifecycleActions, MakePresent(hub.lifecycleActions));
}

void ChangesFromComponentDefinition(const v1::ComponentDefinitionSpec& hub,
                                    legacy::ComponentDefinitionSpec& spec) {
  CopyVarProperty(hub.vars, kPodNames, spec.vars, kInstanceNames);
  if (hub.lifecycleActions) FromV1LifecycleActions(*hub.lifecycleActions, MakePresent(spec.lifecycleActions));
}

}  // namespace

v1::ComponentDefinition ConvertTo(const legacy::ComponentDefinition& definition) {
  auto hub = apis::CopyCommonFields<v1::ComponentDefinition>(definition);
  ChangesToComponentDefinition(definition.spec, hub.spec);
  auto change = data::CopyFields<ComponentDefinitionConverter>(definition.spec);
  // The switchover has no counterpart in v1, so only the annotation carries it, in a member of its
  // own.
  if (change.lifecycleActions) change.lifecycleActionSwitchover = change.lifecycleActions->switchover;
  apis::PutIncrement(change, hub.metadata);
  return hub;
}

legacy::ComponentDefinition ConvertFrom(v1::ComponentDefinition& hub) {
  auto definition = apis::CopyCommonFields<legacy::ComponentDefinition>(hub);
  const auto change = apis::TakeIncrement<ComponentDefinitionConverter>(hub.metadata, definition.metadata);
  if (!change) return definition;

  apis::Restore(*change, definition.spec);
  if (change->lifecycleActionSwitchover) {
    // The restored spec may still have no lifecycle actions, hence MakePresent.
    MakePresent(definition.spec.lifecycleActions).switchover = change->lifecycleActionSwitchover;
  }
  // Comes last, since a translated action has to replace the restored handler; the switchover set
  // above is not touched by it.
  ChangesFromComponentDefinition(hub.spec, definition.spec);
  return definition;
}

}  // namespace quarx::conversion
