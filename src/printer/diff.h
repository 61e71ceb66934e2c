#pragma once

#include <ostream>
#include <string_view>

namespace quarx::printer {

// Prints a unified diff, each line in the colour of its kind, and then a line feed.
void DisplayDiffWithColor(std::ostream& out, std::string_view diff);

}  // namespace quarx::printer
