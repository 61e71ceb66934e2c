// Sections that several descriptions share. That of the events is in events.h.
#pragma once

#include <ostream>
#include <vector>

#include "lib/kube/meta.h"
#include "src/printer/format.h"

namespace quarx::printer {

// Without conditions it prints nothing, not even the title.
void PrintConditions(const std::vector<kube::Condition>& conditions, std::ostream& out);

// As a table, the maps at the top are spread over rows and all below them is written as JSON.
void PrintHelmValues(const Object& values, Format format, std::ostream& out);

}  // namespace quarx::printer
