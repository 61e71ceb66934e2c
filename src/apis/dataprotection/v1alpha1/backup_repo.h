// A place where the data of backups is stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/quantity.h"
#include "src/types/resources.h"

namespace quarx::dataprotection::v1alpha1 {

inline constexpr char kAccessMethodMount[] = "Mount";
inline constexpr char kAccessMethodTool[] = "Tool";

struct BackupRepoSpec {
  std::string storageProviderRef;
  std::string accessMethod;
  kube::Quantity volumeCapacity;
  std::string pvReclaimPolicy;
  // The provider's parameters, but for the credentials.
  StringMap config;
  std::optional<kube::SecretReference> credential;
  std::string pathPrefix;

  static data::FieldTable Fields();
};

struct BackupRepoStatus {
  std::string phase;
  std::vector<kube::Condition> conditions;
  int64_t observedGeneration = 0;
  std::optional<kube::SecretReference> generatedCSIDriverSecret;
  std::string generatedStorageClassName;
  std::string backupPVCName;
  std::string toolConfigSecretName;
  bool isDefault = false;

  static data::FieldTable Fields();
};

struct BackupRepo : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kBackupRepos;

  BackupRepoSpec spec;
  BackupRepoStatus status;

  bool AccessByMount() const { return spec.accessMethod.empty() || spec.accessMethod == kAccessMethodMount; }
  bool AccessByTool() const { return spec.accessMethod == kAccessMethodTool; }
  // Whether it asks to be the default. The status tells whether the operator agrees.
  bool IsMarkedDefault() const;

  static data::FieldTable Fields();
};

}  // namespace quarx::dataprotection::v1alpha1
