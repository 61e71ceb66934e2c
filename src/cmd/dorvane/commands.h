// The commands of the group.
#pragma once

#include <string>

#include "lib/cli/command.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::cmd::dorvane {

cli::CommandPtr NewInstallCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewUpgradeCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewUninstallCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewListVersionsCmd(const term::Streams& streams);
cli::CommandPtr NewStatusCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewConfigCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewDescribeConfigCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewPreflightCmd(kube::Factory& factory, const term::Streams& streams);
cli::CommandPtr NewCompareCmd(kube::Factory& factory, const term::Streams& streams);

// The namespace of the platform. It hides the global flag, since the context's namespace is no default here.
inline void AddNamespaceFlag(cli::FlagSet& flags, std::string& namespace_) {
  flags.String("namespace", namespace_, "Dorvane namespace").Short('n');
}

}  // namespace quarx::cmd::dorvane
