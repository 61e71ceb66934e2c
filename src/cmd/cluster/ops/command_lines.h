#pragma once

#include "lib/base/strings.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"

namespace quarx::cmd::cluster::ops {

// The command lines that together would submit the same operation, without the namespace. There is none for
// a request that the commands' flags cannot express.
Strings GetOpsCommands(const operations::v1alpha1::OpsRequestSpec& spec);

}  // namespace quarx::cmd::cluster::ops
