/*
 * Converts a cluster definition to v1 and back by copying the fields of the same name. The legacy
 * values listed in the converter records go as one record into an annotation of the hub, and
 * ConvertFrom lays that record over its copy, spec and status apart.
 */
#include "lib/data/record_fields.h"
#include "src/apis/increment.h"
#include "src/conversion/conversion.h"

namespace quarx::conversion {
namespace {

namespace legacy = apps::v1alpha1;
namespace v1 = apps::v1;

struct ClusterDefinitionSpecConverter {
  std::string type;
  data::NullableList<legacy::ClusterComponentDefinition> componentDefs;
  StringMap connectionCredential;

  static data::FieldTable Fields();
};

struct ClusterDefinitionStatusConverter {
  std::string serviceRefs;

  static data::FieldTable Fields();
};

// What the annotation holds.
struct ClusterDefinitionConverter {
  ClusterDefinitionSpecConverter spec;
  ClusterDefinitionStatusConverter status;

  static data::FieldTable Fields();
};

// The list of component definitions is written in any case, as null when empty, while the other
// two members are left out when empty.
FIELDS(ClusterDefinitionSpecConverter, NOT_EMPTY(type), ALWAYS(componentDefs),
       NOT_EMPTY(connectionCredential))

FIELDS(ClusterDefinitionStatusConverter, NOT_EMPTY(serviceRefs))

FIELDS(ClusterDefinitionConverter, ALWAYS(spec), ALWAYS(status))

}  // namespace

v1::ClusterDefinition ConvertTo(const legacy::ClusterDefinition& definition) {
  auto hub = apis::CopyCommonFields<v1::ClusterDefinition>(definition);
  // The members spec and status are named as in the definition, so this one call fills both
  // levels.
  auto change = data::CopyFields<ClusterDefinitionConverter>(definition);
  // An empty list is stored as null, like an absent one.
  change.spec.componentDefs.assigned = false;
  apis::PutIncrement(change, hub.metadata);
  return hub;
}

legacy::ClusterDefinition ConvertFrom(v1::ClusterDefinition& hub) {
  auto definition = apis::CopyCommonFields<legacy::ClusterDefinition>(hub);
  if (const auto change =
          apis::TakeIncrement<ClusterDefinitionConverter>(hub.metadata, definition.metadata)) {
    apis::Restore(change->spec, definition.spec);
    apis::Restore(change->status, definition.status);
  }
  return definition;
}

}  // namespace quarx::conversion
