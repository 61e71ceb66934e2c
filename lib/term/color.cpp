#include "lib/term/color.h"

#include <iostream>

#include "lib/base/process.h"
#include "lib/term/streams.h"

namespace quarx::term {

bool ColorEnabled() {
  static const bool kEnabled =
      GetEnv("NO_COLOR").empty() && GetEnv("TERM") != "dumb" && IsTerminal(std::cout);
  return kEnabled;
}

std::string Styled(const Style& style, std::string_view text) {
  return ColorEnabled() ? fmt::format("\x1b[{}m{}\x1b[{}m", style.on, text, style.off) : std::string(text);
}

std::string StyledShownText(const Style& style, std::string_view text) {
  return Styled(style, ShownText(text));
}

}  // namespace quarx::term
