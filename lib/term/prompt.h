#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lib/term/color.h"
#include "lib/term/streams.h"

namespace quarx::term {

struct Prompt {
  std::string label;
  // Gives the complaint about an answer that is not acceptable.
  std::function<std::optional<std::string>(const std::string& answer)> check = {};
  // Of the label, while the text typed so far is acceptable and while it is not.
  Style valid_style = kGreen;
  Style invalid_style = kRed;
};

// Asks until the answer is acceptable: with line editing on a terminal, else line by line. Throws the
// error "^C" on the interrupt key and "^D" at the end of input. The label, the complaint and the answer as
// it is echoed may quote a text from elsewhere, and are shown as ShownText shows it.
std::string Ask(const Streams& streams, const Prompt& prompt);

}  // namespace quarx::term
