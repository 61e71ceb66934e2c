#pragma once

#include <string>
#include <string_view>

namespace quarx::term {

// The defaults are those of kubectl's tables.
struct TabLayout {
  size_t min_width = 6;
  size_t padding = 3;
};

// Replaces the tabs by blanks so that the cells they end line up. A column reaches over the neighbouring
// lines that have a tab in that place, and is at least as wide as it was in the lines above; the text after a
// line's last tab is not padded. Width is counted in
// characters, as kubectl counts it.
std::string AlignTabs(std::string_view text, const TabLayout& layout = {});

}  // namespace quarx::term
