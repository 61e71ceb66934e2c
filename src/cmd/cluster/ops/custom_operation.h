#pragma once

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"
#include "src/apis/operations/v1alpha1/ops_definition.h"

namespace quarx::cmd::cluster::ops {

// The subcommand of custom-ops that submits the definition's operation, to be added to `parent`, with a flag
// for each parameter. One named like a global flag, which keeps its meaning, or like --component goes by
// "<name>-fork", and a flag that two parameters come to fills both. Throws when the schema cannot be turned
// into flags.
cli::CommandPtr NewCustomOperationCmd(kube::Factory& factory, const term::Streams& streams,
                                      const cli::Command& parent,
                                      const operations::v1alpha1::OpsDefinition& definition);

}  // namespace quarx::cmd::cluster::ops
