#pragma once

#include <optional>
#include <string>

#include "lib/kube/container.h"
#include "lib/kube/meta.h"
#include "src/apis/apps/v1/definition_status.h"
#include "src/types/resources.h"

namespace quarx::apps::v1 {

// A value, or where to read it.
struct CredentialVar {
  std::string value;
  std::optional<kube::EnvVarSource> valueFrom;

  static data::FieldTable Fields();
};

struct ConnectionCredentialAuth {
  std::optional<CredentialVar> username;
  std::optional<CredentialVar> password;

  static data::FieldTable Fields();
};

struct ServiceDescriptorSpec {
  std::string serviceKind;
  std::string serviceVersion;
  std::optional<CredentialVar> endpoint;
  std::optional<CredentialVar> host;
  std::optional<CredentialVar> port;
  std::optional<CredentialVar> podFQDNs;
  std::optional<ConnectionCredentialAuth> auth;

  static data::FieldTable Fields();
};

struct ServiceDescriptor : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kServiceDescriptors;

  ServiceDescriptorSpec spec;
  DefinitionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
