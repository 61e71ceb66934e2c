#pragma once

#include <string>
#include <string_view>

#include "lib/base/strings.h"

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

// A text from elsewhere as ShownText shows it, in the style when colour is on: the codes are the program's.
std::string StyledShownText(const Style& style, std::string_view text);

// A line or lines that the owner of a part of the screen (a prompt, a progress line) prints for its caller.
// A text given as it is may come from elsewhere, and is shown as ShownText shows it; a text that the program
// has put together of such cleaned texts and its own styles is marked Verbatim, and is printed as it is.
struct ShownLines {
  ShownLines() = default;
  ShownLines(std::string_view text) : text(ShownText(text)) {}
  ShownLines(const std::string& text) : ShownLines(std::string_view(text)) {}
  ShownLines(const char* text) : ShownLines(std::string_view(text)) {}

  static ShownLines Verbatim(std::string text) {
    ShownLines lines;
    lines.text = std::move(text);
    return lines;
  }

  std::string text;
};

}  // namespace quarx::term
