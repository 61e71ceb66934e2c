#pragma once

#include "src/configuration/descriptions.h"
#include "src/configuration/parameter_map.h"

namespace quarx::configuration {

// What the files would hold after the updates, which go by the name of the file. Throws when a changed file
// fails its schema. Immutable parameters are dropped without complaint, and a file that gets no parameter
// keeps its very text.
StringMap MergeAndValidateConfigs(const StringMap& base, const Map<ParameterMap>& updates,
                                  const ParametersDefinitions& definitions,
                                  const ConfigDescriptions& descriptions);

// A stored file cut down to the parameters named: merged into it, they take the places that the stored file
// gives them (a key with dots may be one name there), and are still checked by themselves. Empty when it
// holds none of them.
std::string StoredLayout(std::string_view stored, const FileFormatConfig& format,
                         const ParameterMap& parameters);

}  // namespace quarx::configuration
