// The flags by which commands choose objects.
#pragma once

#include <string>

#include "lib/cli/flags.h"

namespace quarx::action {

// -A, --all-namespaces.
void AddAllNamespacesFlag(cli::FlagSet& flags, bool& all_namespaces);

// -l, --selector, whose value is kept without the Unicode white space at its ends.
void AddSelectorFlag(cli::FlagSet& flags, std::string& selector);

}  // namespace quarx::action
