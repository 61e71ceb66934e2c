// The legacy form of the address and account of a service to which components can refer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/service_descriptor.h"
#include "src/types/resources.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::ConnectionCredentialAuth;
using v1::CredentialVar;

struct ServiceDescriptorSpec {
  std::string serviceKind;
  std::string serviceVersion;
  std::optional<CredentialVar> endpoint;
  std::optional<CredentialVar> host;
  std::optional<CredentialVar> port;
  std::optional<ConnectionCredentialAuth> auth;

  static data::FieldTable Fields();
};

struct ServiceDescriptorStatus {
  std::string phase;
  std::string message;
  int64_t observedGeneration = 0;

  static data::FieldTable Fields();
};

struct ServiceDescriptor : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyServiceDescriptors;

  ServiceDescriptorSpec spec;
  ServiceDescriptorStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
