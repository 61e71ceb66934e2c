#pragma once

#include <string>
#include <string_view>

namespace quarx::term {

// False when NO_COLOR is set, TERM is "dumb" or standard output is not a terminal.
bool ColorEnabled();

// The codes that switch a style on and off again.
struct Style {
  std::string_view on;
  std::string_view off = "0";
};

inline constexpr Style kBold{"1"};
inline constexpr Style kRed{"31"};
inline constexpr Style kGreen{"32"};
inline constexpr Style kBoldRed{"31;1", "0;22"};
inline constexpr Style kBoldGreen{"32;1", "0;22"};
inline constexpr Style kBoldYellow{"33;1", "0;22"};

// The plain text when colour is off.
std::string Styled(const Style& style, std::string_view text);

}  // namespace quarx::term
