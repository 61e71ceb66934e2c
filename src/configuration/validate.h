// Checks of a configuration file against the schema of its ParametersDefinition.
#pragma once

#include <string_view>

#include "src/configuration/descriptions.h"

namespace quarx::configuration {

// Uses the definition's CUE schema or, failing that, its JSON schema. Any text passes when there is neither,
// and when the definition or the format is null.
void ValidateConfig(std::string_view content, const ParametersDefinition* definition,
                    const FileFormatConfig* format);

// The parameters are unified with the schema's field "configuration" if it has one, and else with the whole
// of it. They need not be complete. The setting DISABLE_AUTO_TRANSFER keeps texts from being converted first.
void ValidateConfigWithCue(std::string_view cue_script, std::string_view format, std::string_view content);

}  // namespace quarx::configuration
