#pragma once

#include <string_view>

#include "lib/base/strings.h"
#include "lib/term/color.h"
#include "lib/term/streams.h"

namespace quarx::util {

// Returns once the user has typed the names, in any order; with no names, "yes" in any case. Asks again
// after any other answer, and throws "^C" or "^D" when the user gives up. A message is printed first.
void Confirm(Strings names, const term::Streams& streams, const term::ShownLines& message = {},
             std::string_view label = {});

}  // namespace quarx::util
