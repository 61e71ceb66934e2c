#pragma once

#include "lib/base/strings.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"

namespace quarx::cmd::cluster::ops {

// The command lines that together would submit the same operation, without the namespace. There is none for
// a request that the commands' flags cannot express.
Strings GetOpsCommands(const operations::v1alpha1::OpsRequestSpec& spec);

// A word that a shell takes as the text, quoted where it needs to be, with the text cleaned as a table's
// cell.
std::string ShellWord(std::string_view text);

}  // namespace quarx::cmd::cluster::ops
