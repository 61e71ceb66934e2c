// Converts instance sets between this version and v1.
//
// Roles, the role probe, the credential and the members' statuses ride along in an annotation, so that
// converting to v1 and back restores them. Whatever else only one version has is lost.
#pragma once

#include "src/apis/workloads/v1/instance_set.h"
#include "src/apis/workloads/v1alpha1/instance_set.h"

namespace quarx::workloads::v1alpha1 {

// Both leave the kind and apiVersion of the result empty.
v1::InstanceSet ConvertTo(const InstanceSet& set);
// Takes the annotation off `hub`. Throws, and leaves it on, when it cannot be read.
InstanceSet ConvertFrom(v1::InstanceSet& hub);

}  // namespace quarx::workloads::v1alpha1
