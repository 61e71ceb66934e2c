// The legacy form of the releases of a service, and of which component definitions may use them.
#pragma once

#include "lib/kube/meta.h"
#include "src/apis/apps/v1/component_version.h"
#include "src/types/resources.h"

namespace quarx::apps::v1alpha1 {

// Unchanged in the later version.
using v1::ComponentVersionCompatibilityRule;
using v1::ComponentVersionRelease;
using v1::ComponentVersionSpec;
using v1::ComponentVersionStatus;

struct ComponentVersion : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kLegacyComponentVersions;

  ComponentVersionSpec spec;
  ComponentVersionStatus status;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1alpha1
