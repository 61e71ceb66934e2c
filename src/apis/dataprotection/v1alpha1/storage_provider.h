// A kind of storage on which backup repositories are built.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "src/types/resources.h"

namespace quarx::dataprotection::v1alpha1 {

struct ParametersSchema {
  Value openAPIV3Schema;
  // The parameters that belong in a repository's secret.
  Strings credentialFields;

  static data::FieldTable Fields();
};

struct StorageProviderSpec {
  std::string csiDriverName;
  std::string csiDriverSecretTemplate;
  std::string storageClassTemplate;
  std::string persistentVolumeClaimTemplate;
  std::string toolConfigTemplate;
  std::optional<ParametersSchema> parametersSchema;

  static data::FieldTable Fields();
};

struct StorageProviderStatus {
  std::string phase;
  std::vector<kube::Condition> conditions;

  static data::FieldTable Fields();
};

struct StorageProvider : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kStorageProviders;

  StorageProviderSpec spec;
  StorageProviderStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::dataprotection::v1alpha1
