// Refusing changes to the parameters that an engine declares immutable. A file is governed by the first
// definition that names it.
#pragma once

#include <string_view>
#include <vector>

#include "src/apis/parameters/v1alpha1/component_parameter.h"
#include "src/apis/parameters/v1alpha1/parameters_definition.h"
#include "src/util/string_set.h"

namespace quarx::util {

// `changes` goes by the name of the template, then by that of the file.
void ValidateParametersModified(const Map<Map<parameters::v1alpha1::ParametersInFile>>& changes,
                                const std::vector<parameters::v1alpha1::ParametersDefinition>& definitions);

// For the parameters of one file.
void ValidateParametersModified(const StringSet& changed,
                                const std::vector<parameters::v1alpha1::ParametersDefinition>& definitions,
                                std::string_view file_name);

}  // namespace quarx::util
