// Converts the legacy kinds of the apps group to v1 and back, as the API server does when it serves an object
// in the other version. No command needs it: this is the platform's contract for these kinds.
//
// ConvertTo keeps most of what only the legacy form has in an annotation (src/apis/increment.h). ConvertFrom
// takes that annotation off the hub and restores from it; without one it copies the fields of the same name
// and does nothing more. What only v1 has is lost. Both leave the kind and apiVersion of the result empty.
#pragma once

#include "src/apis/apps/v1/cluster.h"
#include "src/apis/apps/v1/cluster_definition.h"
#include "src/apis/apps/v1/component.h"
#include "src/apis/apps/v1/component_definition.h"
#include "src/apis/apps/v1/component_version.h"
#include "src/apis/apps/v1/service_descriptor.h"
#include "src/apis/apps/v1alpha1/cluster.h"
#include "src/apis/apps/v1alpha1/cluster_definition.h"
#include "src/apis/apps/v1alpha1/component.h"
#include "src/apis/apps/v1alpha1/component_definition.h"
#include "src/apis/apps/v1alpha1/component_version.h"
#include "src/apis/apps/v1alpha1/service_descriptor.h"

namespace quarx::conversion {

// Affinities and tolerations become scheduling policies, which the components still have after the way back.
apps::v1::Cluster ConvertTo(const apps::v1alpha1::Cluster& cluster);
apps::v1alpha1::Cluster ConvertFrom(apps::v1::Cluster& hub);

apps::v1::ClusterDefinition ConvertTo(const apps::v1alpha1::ClusterDefinition& definition);
apps::v1alpha1::ClusterDefinition ConvertFrom(apps::v1::ClusterDefinition& hub);

// A component that has its cluster's UID only as a label gets it as an annotation too, in both forms.
apps::v1::Component ConvertTo(apps::v1alpha1::Component& component);
apps::v1alpha1::Component ConvertFrom(apps::v1::Component& hub);

// On the way back, a lifecycle action that runs a command replaces the whole stored handler.
apps::v1::ComponentDefinition ConvertTo(const apps::v1alpha1::ComponentDefinition& definition);
apps::v1alpha1::ComponentDefinition ConvertFrom(apps::v1::ComponentDefinition& hub);

// These two kinds need no annotation.
apps::v1::ComponentVersion ConvertTo(const apps::v1alpha1::ComponentVersion& version);
apps::v1alpha1::ComponentVersion ConvertFrom(const apps::v1::ComponentVersion& hub);

apps::v1::ServiceDescriptor ConvertTo(const apps::v1alpha1::ServiceDescriptor& descriptor);
apps::v1alpha1::ServiceDescriptor ConvertFrom(const apps::v1::ServiceDescriptor& hub);

}  // namespace quarx::conversion
