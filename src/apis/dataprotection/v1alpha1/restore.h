// One restore run from a backup. It first prepares the data, and has a second stage once the cluster is
// ready.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/meta.h"
#include "lib/kube/scalars.h"
#include "lib/kube/scheduling.h"
#include "lib/kube/storage.h"
#include "src/apis/dataprotection/v1alpha1/backup_method.h"
#include "src/types/resources.h"

namespace quarx::dataprotection::v1alpha1 {

inline constexpr char kVolumeClaimRestorePolicySerial[] = "Serial";
inline constexpr char kVolumeClaimRestorePolicyParallel[] = "Parallel";

struct BackupRef {
  std::string name;
  // Spelt with an underscore because the plain word is reserved in C++.
  std::string namespace_;
  std::string sourceTargetName;

  static data::FieldTable Fields();
};

struct IncludeResource {
  std::string groupResource;
  kube::LabelSelector labelSelector;

  static data::FieldTable Fields();
};

struct RestoreKubeResources {
  std::vector<IncludeResource> included;

  static data::FieldTable Fields();
};

struct SourceOfOneToMany {
  std::string targetPodName;

  static data::FieldTable Fields();
};

// How the data of several backed-up pods is shared out among the restored ones.
struct RequiredPolicyForAllPodSelection {
  std::string dataRestorePolicy;
  // Nothing here ties this to the value of dataRestorePolicy, so check that it is set before use.
  std::optional<SourceOfOneToMany> sourceOfOneToMany;

  static data::FieldTable Fields();
};

// Serves both as a member, in dataSourceRef, and as the base of RestoreVolumeClaim. Both strings
// are NOT_EMPTY in the table, so either may be missing.
struct VolumeConfig {
  std::string volumeSource;
  std::string mountPath;

  static data::FieldTable Fields();
};

// Inherits rather than nests, so that volumeSource and mountPath stand on the same level as
// metadata.
struct RestoreVolumeClaim : VolumeConfig {
  kube::ObjectMeta metadata;
  kube::PersistentVolumeClaimSpec volumeClaimSpec;

  static data::FieldTable Fields();
};

// A numbered series of sets of claims.
struct RestoreVolumeClaimsTemplate {
  data::NullableList<RestoreVolumeClaim> templates;
  // Marked ALWAYS, so a zero here is still part of the record. startingIndex is NOT_EMPTY, so
  // there a zero and an omitted value mean the same.
  int32_t replicas = 0;
  int32_t startingIndex = 0;

  static data::FieldTable Fields();
};

// Each part may be missing: the strings, map and lists by being empty, affinity by being unset.
// PrepareDataConfig can therefore hold this record by value.
struct SchedulingSpec {
  std::vector<kube::Toleration> tolerations;
  StringMap nodeSelector;
  std::string nodeName;
  std::optional<kube::Affinity> affinity;
  std::vector<kube::TopologySpreadConstraint> topologySpreadConstraints;
  std::string schedulerName;

  static data::FieldTable Fields();
};

// volumeClaims lists claims one by one, and volumeClaimsTemplate holds templates with a replica
// count. Nothing in this record keeps the two from being set together.
struct PrepareDataConfig {
  std::optional<RequiredPolicyForAllPodSelection> requiredPolicyForAllPodSelection;
  std::optional<VolumeConfig> dataSourceRef;
  std::vector<RestoreVolumeClaim> volumeClaims;
  std::optional<RestoreVolumeClaimsTemplate> volumeClaimsTemplate;
  std::string volumeClaimRestorePolicy;
  SchedulingSpec schedulingSpec;

  // An exact, case-sensitive match. "Parallel", an empty string and unknown text all give false,
  // so a further policy value would count as not serial.
  bool IsSerialPolicy() const { return volumeClaimRestorePolicy == kVolumeClaimRestorePolicySerial; }

  static data::FieldTable Fields();
};

struct JobActionTarget {
  // The wider selector, with a fallback and a strategy. ExecActionTarget takes a bare
  // kube::LabelSelector under the same member name, so code for one does not fit the other.
  PodSelector podSelector;
  std::vector<kube::VolumeMount> volumeMounts;

  static data::FieldTable Fields();
};

struct JobAction {
  std::optional<RequiredPolicyForAllPodSelection> requiredPolicyForAllPodSelection;
  JobActionTarget target;

  static data::FieldTable Fields();
};

struct ExecActionTarget {
  kube::LabelSelector podSelector;

  static data::FieldTable Fields();
};

struct ExecAction {
  ExecActionTarget target;

  static data::FieldTable Fields();
};

struct ReadinessProbeExecAction {
  std::string image;
  data::NullableList<std::string> command;

  static data::FieldTable Fields();
};

struct ReadinessProbe {
  // NOT_EMPTY in the table, so zero is the same as no delay given. The timeout and period are
  // ALWAYS, and their zeros stay in the record.
  int64_t initialDelaySeconds = 0;
  int64_t timeoutSeconds = 0;
  int64_t periodSeconds = 0;
  ReadinessProbeExecAction exec;

  static data::FieldTable Fields();
};

// Four independent optionals: a readyConfig that is set may still hold none of them.
struct ReadyConfig {
  std::optional<JobAction> jobAction;
  std::optional<ExecAction> execAction;
  std::optional<ConnectionCredential> connectionCredential;
  std::optional<ReadinessProbe> readinessProbe;

  static data::FieldTable Fields();
};

struct RestoreSpec {
  BackupRef backup;
  // Text, not a kube::Timestamp, so it must be parsed before it can be compared with the start or
  // end time of a backup. Empty means that no time was given.
  std::string restoreTime;
  std::optional<RestoreKubeResources> resources;
  // May be unset, as may readyConfig, so test each stage before looking into it.
  std::optional<PrepareDataConfig> prepareDataConfig;
  std::string serviceAccountName;
  std::optional<ReadyConfig> readyConfig;
  std::vector<kube::EnvVar> env;
  kube::ResourceRequirements containerResources;
  std::optional<int32_t> backoffLimit;
  std::vector<ParameterPair> parameters;

  static data::FieldTable Fields();
};

struct RestoreStatusAction {
  std::string name;
  std::string backupName;
  std::string objectKey;
  std::string message;
  std::string status;
  // A plain member, as is endTime, where RestoreStatus has optional timestamps. There is thus no
  // has_value here to tell whether an action has begun or ended.
  kube::Timestamp startTime;
  kube::Timestamp endTime;

  static data::FieldTable Fields();
};

// The two lists bear the names of the stages in RestoreActionSpec, which ActionSet tests with
// HasPrepareDataStage and HasPostReadyStage.
struct RestoreStatusActions {
  std::vector<RestoreStatusAction> prepareData;
  std::vector<RestoreStatusAction> postReady;

  static data::FieldTable Fields();
};

struct RestoreStatus {
  std::string phase;
  std::optional<kube::Timestamp> startTimestamp;
  std::optional<kube::Timestamp> completionTimestamp;
  std::optional<kube::TimeSpan> duration;
  // Held by value, so both lists can be read without a check, even before an action has been
  // recorded.
  RestoreStatusActions actions;
  std::vector<kube::Condition> conditions;

  static data::FieldTable Fields();
};

struct Restore : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kRestores;

  RestoreSpec spec;
  RestoreStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::dataprotection::v1alpha1
