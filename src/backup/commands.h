// The commands that several groups have in the same form.
#pragma once

#include <string>

#include "src/action/list.h"

namespace quarx::backup {

cli::CommandPtr NewEditBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams,
                                       std::string example);

// Lists a kind that has no namespace, narrowed to the names among the arguments.
cli::CommandPtr NewClusterScopedListCmd(kube::Factory& factory, const term::Streams& streams,
                                        cli::CommandInfo info, const kube::Resource& resource,
                                        void (*print_list)(action::ListOptions& list));

}  // namespace quarx::backup
