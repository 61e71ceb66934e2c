/*
 * Carries configuration constraints from v1alpha1 to v1beta1 across an upgrade from 0.8 to 0.9.
 * `FetchAndConversionResources` reads the old objects and returns converted ones without writing
 * anything; the caller holds them while the definitions change and then passes them to
 * `UpdateNewVersionResources`. An annotation set during conversion marks an object as done, so a
 * repeated run passes over it.
 */
#include "src/platform/constraint_migration.h"

#include "lib/base/log.h"
#include "src/apis/apps/v1alpha1/config_constraint.h"
#include "src/util/errors.h"
#include "src/util/version.h"

namespace quarx::platform {
namespace {

namespace legacy = apps::v1alpha1;
namespace current = apps::v1beta1;

constexpr char kConvertedAnnotation[] = "api.dorvane.io/converted";
constexpr char kSourceAnnotation[] = "api.dorvane.io/source";
constexpr char kMigrated[] = "migrated";

bool IsMigrated(const kube::ObjectMeta& metadata) {
  return ValueOf(metadata.annotations, kConvertedAnnotation) == kMigrated;
}

bool HasValidBetaVersion(const kube::Client& client, std::string_view name) {
  // Before the upgrade the new version is seldom served at all.
  bool migrated = false;
  // Any failure counts as "not migrated", and so does a v1beta1 object without the annotation; the
  // constraint is then converted.
  util::IgnoreFailure(
      [&] { migrated = IsMigrated(client.Get<current::ConfigConstraint>("", name).metadata); });
  return migrated;
}

current::ReloadAction ConvertReloadOptions(const legacy::ConfigConstraintSpec& spec) {
  // Dereferences `reloadOptions`, so the caller has to check that it is set. The selector, tools
  // image and script configuration lie outside the old reload options and are brought into the
  // action by hand.
  auto action = data::CopyFields<current::ReloadAction>(*spec.reloadOptions);
  action.targetPodSelector = spec.selector;
  if (action.shellTrigger) {
    action.shellTrigger->toolsSetup = spec.toolsImageSpec;
    // The new trigger has one script configuration where the old spec has a list, so the first
    // entry is taken; with an empty list the field stays as it was.
    if (!spec.scriptConfigs.empty()) action.shellTrigger->scriptConfig = spec.scriptConfigs.front();
  }
  return action;
}

current::ConfigConstraintSpec ConvertToConstraintSpec(const legacy::ConfigConstraintSpec& spec) {
  current::ConfigConstraintSpec converted{
      .mergeReloadAndRestart = spec.dynamicActionCanBeMerged,
      .reloadStaticParamsBeforeRestart = spec.reloadStaticParamsBeforeRestart,
      .downwardAPIChangeTriggeredActions = spec.downwardAPIOptions,
      .staticParameters = spec.staticParameters,
      .dynamicParameters = spec.dynamicParameters,
      .immutableParameters = spec.immutableParameters,
      .fileFormatConfig = spec.formatterConfig,
  };
  if (spec.reloadOptions) converted.reloadAction = ConvertReloadOptions(spec);
  if (const auto& schema = spec.configurationSchema) {
    converted.parametersSchema = {
        .topLevelKey = spec.cfgSchemaTopLevelName, .cue = schema->cue, .schemaInJSON = schema->schema};
  }
  return converted;
}

current::ConfigConstraint Convert(const legacy::ConfigConstraint& constraint) {
  auto converted = kube::NewObject<current::ConfigConstraint>("", constraint.metadata.name);
  // Copies the whole metadata, including uid and resourceVersion. The later update needs that
  // version to notice a change made since the fetch. The annotations must be set after this line,
  // or they would be overwritten.
  converted.metadata = constraint.metadata;
  converted.metadata.annotations[kConvertedAnnotation] = kMigrated;
  converted.metadata.annotations[kSourceAnnotation] = types::kLegacyConfigConstraints.version;
  converted.spec = ConvertToConstraintSpec(constraint.spec);
  return converted;
}

// The server refuses to create an object that has the identity of a stored one.
void CreateAnew(const kube::Client& client, Value constraint) {
  // `constraint` is a copy, so the caller's list keeps the identity that is removed here.
  data::Remove(constraint, {"metadata", "resourceVersion"});
  data::Remove(constraint, {"metadata", "uid"});
  try {
    client.Create(types::kConfigConstraints, "", constraint);
  } catch (const Error& error) {
    log::V(1, "failed to create configConstraint: {}", error);
    throw;
  }
}

}  // namespace

VersionConversion::VersionConversion(const kube::Client& client, std::string_view from_version,
                                     std::string_view to_version)
    : client_(client),
      from_(util::GetMajorMinorVersion(from_version)),
      to_(util::GetMajorMinorVersion(to_version)) {}

Array VersionConversion::FetchAndConversionResources() const {
  // Major and minor stand together without a dot: going from 0.8.x to 0.9.x gives "08" and "09".
  // Any other pair, such as "09" to "09", converts nothing.
  if (from_ != "08" || to_ != "09") {
    log::V(1, "not to convert configconstraint multiversion");
    return {};
  }
  Array converted;
  for (const legacy::ConfigConstraint& constraint : client_.List<legacy::ConfigConstraint>()) {
    const std::string& name = constraint.metadata.name;
    log::V(1, "convert configconstraint[{}] cr from v1alpha1 to v1beta1", name);
    // The annotation on the object at hand is looked at first, because the check after it costs a
    // request for each constraint.
    if (IsMigrated(constraint.metadata)) {
      log::V(1, "configconstraint[/{}] v1alpha1 is converted from v1beta1 version and ignore.", name);
    } else if (HasValidBetaVersion(client_, name)) {
      log::V(1, "configconstraint[/{}] v1beta1 already exist and ignore.", name);
    } else {
      converted.push_back(data::Encode(Convert(constraint)));
    }
  }
  return converted;
}

void VersionConversion::UpdateNewVersionResources(const Array& constraints) const {
  for (const Value& constraint : constraints) {
    const std::string name = data::GetString(constraint, {"metadata", "name"});
    log::V(1, "update CR {}", name);
    try {
      client_.Update(types::kConfigConstraints, "", constraint);
    } catch (const Error& error) {
      // Only a missing object is created anew. A conflict or any other failure is passed on at
      // once, so the constraints after it remain unwritten while those before it are already
      // stored.
      if (!kube::IsNotFound(error)) {
        log::V(1, "failed to update configconstraint cr[{}]: {}", name, error);
        throw;
      }
      CreateAnew(client_, constraint);
    }
  }
}

}  // namespace quarx::platform
