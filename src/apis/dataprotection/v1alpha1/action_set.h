// The commands and jobs that carry out a backup method and its restore.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/container.h"
#include "lib/kube/meta.h"
#include "lib/kube/scalars.h"
#include "src/types/resources.h"

namespace quarx::dataprotection::v1alpha1 {

inline constexpr char kBackupTypeFull[] = "Full";
inline constexpr char kBackupTypeContinuous[] = "Continuous";

struct ActionSetParametersSchema {
  Value openAPIV3Schema;

  static data::FieldTable Fields();
};

// The common part of the job records. preDelete uses this type directly and so has neither a node
// flag nor an error setting; those begin in JobActionSpec.
struct BaseJobActionSpec {
  std::string image;
  data::NullableList<std::string> command;

  static data::FieldTable Fields();
};

struct JobActionSpec : BaseJobActionSpec {
  // Optional, so that unset stays apart from an explicit false.
  std::optional<bool> runOnTargetPodNode;
  std::string onError;

  static data::FieldTable Fields();
};

struct ExecActionSpec {
  std::string container;
  data::NullableList<std::string> command;
  std::string onError;
  kube::TimeSpan timeout;

  static data::FieldTable Fields();
};

// One of the two is set.
struct ActionSpec {
  std::optional<ExecActionSpec> exec;
  std::optional<JobActionSpec> job;

  static data::FieldTable Fields();
};

struct SyncProgress {
  std::optional<bool> enabled;
  std::optional<int32_t> intervalSeconds;

  static data::FieldTable Fields();
};

// Inherits image, command, runOnTargetPodNode and onError through two levels. The steps in
// preBackup and postBackup are ActionSpec records and have no syncProgress.
struct BackupDataActionSpec : JobActionSpec {
  std::optional<SyncProgress> syncProgress;

  static data::FieldTable Fields();
};

struct BackupActionSpec {
  std::optional<BackupDataActionSpec> backupData;
  std::vector<ActionSpec> preBackup;
  std::vector<ActionSpec> postBackup;
  std::optional<BaseJobActionSpec> preDelete;
  Strings withParameters;

  static data::FieldTable Fields();
};

// prepareData is a single job, whereas postReady is a list whose entries may be exec or job
// actions.
struct RestoreActionSpec {
  std::optional<JobActionSpec> prepareData;
  std::vector<ActionSpec> postReady;
  std::optional<bool> baseBackupRequired;
  Strings withParameters;

  static data::FieldTable Fields();
};

struct ActionSetSpec {
  std::string backupType;
  std::optional<ActionSetParametersSchema> parametersSchema;
  std::vector<kube::EnvVar> env;
  // Kubernetes EnvFromSource records.
  std::vector<Value> envFrom;
  std::optional<BackupActionSpec> backup;
  std::optional<RestoreActionSpec> restore;

  static data::FieldTable Fields();
};

struct ActionSetStatus {
  std::string phase;
  std::string message;
  // Kubernetes counts generations from 1, so 0 can stand for none observed yet.
  int64_t observedGeneration = 0;

  static data::FieldTable Fields();
};

struct ActionSet : kube::ApiObject {
  // Binds to the shared constant instead of copying it, and lets code that knows only the type
  // find its resource.
  static constexpr const kube::Resource& kResource = types::kActionSets;

  ActionSetSpec spec;
  ActionSetStatus status;

  // restore is tested first, because looking into an unset optional is undefined behaviour.
  bool HasPrepareDataStage() const { return spec.restore && spec.restore->prepareData; }
  // An empty list counts as no stage. A restore with only baseBackupRequired set gives false both
  // here and in HasPrepareDataStage.
  bool HasPostReadyStage() const { return spec.restore && !spec.restore->postReady.empty(); }

  static data::FieldTable Fields();
};

}  // namespace quarx::dataprotection::v1alpha1
