#pragma once

#include "lib/cli/flags.h"
#include "lib/helm/value_options.h"

namespace quarx::util::helm {

// --values, --set, --set-string, --set-file and --set-json.
void AddValueOptionsFlags(cli::FlagSet& flags, quarx::helm::ValueOptions& options);

}  // namespace quarx::util::helm
