#pragma once

#include <ostream>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::util::helm {

// Prints the name of a CRD and a table of the differences between the properties of two of its schemas.
void OutputCrdDiff(const Object& before, const Object& after, std::string_view name, std::ostream& out);

}  // namespace quarx::util::helm
