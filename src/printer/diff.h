#pragma once

#include <ostream>
#include <string_view>

namespace quarx::printer {

// Prints a unified diff, each line in the colour of its kind, and then a line feed. The lines of the files
// are shown as ShownText shows a text from elsewhere.
void DisplayDiffWithColor(std::ostream& out, std::string_view diff);

}  // namespace quarx::printer
