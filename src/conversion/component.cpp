/*
 * Converts a component to v1 and back. Fields of the same name are copied, and four legacy ones
 * travel in an annotation of the hub, from which ConvertFrom restores them.
 */
#include "lib/data/record_fields.h"
#include "src/apis/increment.h"
#include "src/conversion/conversion.h"
#include "src/types/labels.h"

namespace quarx::conversion {
namespace {

namespace legacy = apps::v1alpha1;
namespace v1 = apps::v1;

// What the annotation holds.
struct ComponentConverter {
  Strings enabledLogs;
  std::optional<legacy::Affinity> affinity;
  std::vector<kube::Toleration> tolerations;
  std::optional<legacy::InstanceUpdateStrategy> instanceUpdateStrategy;

  static data::FieldTable Fields();
};

FIELDS(ComponentConverter, NOT_EMPTY(enabledLogs), WHEN_SET(affinity), NOT_EMPTY(tolerations),
       WHEN_SET(instanceUpdateStrategy))

}  // namespace

v1::Component ConvertTo(legacy::Component& component) {
  kube::ObjectMeta& metadata = component.metadata;
  if (const auto uid = metadata.labels.find(types::kClusterUidLabel); uid != metadata.labels.end()) {
    // Changes the argument itself, and before the copy, so that the hub's metadata gets the
    // annotation too. An annotation of that key that is already there keeps its value, as insert
    // does not overwrite.
    metadata.annotations.insert(*uid);
  }
  auto hub = apis::CopyCommonFields<v1::Component>(component);
  // Set to the same value for each component, without regard to the legacy one.
  hub.spec.terminationPolicy = v1::kDelete;
  apis::PutIncrement(data::CopyFields<ComponentConverter>(component.spec), hub.metadata);
  return hub;
}

legacy::Component ConvertFrom(v1::Component& hub) {
  auto component = apis::CopyCommonFields<legacy::Component>(hub);
  if (const auto change = apis::TakeIncrement<ComponentConverter>(hub.metadata, component.metadata)) {
    apis::Restore(*change, component.spec);
  }
  return component;
}

}  // namespace quarx::conversion
