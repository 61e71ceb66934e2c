#pragma once

#include <ostream>

#include "lib/base/error.h"

namespace quarx::util {

// Reports the error that ends the program, and gives the exit status. Only main calls it.
[[nodiscard]] int CheckErr(const Error& error, std::ostream& err);

// The server's or the connection's standard message, or else "error: " and the text, on a line.
void PrintErr(const Error& error, std::ostream& err);

}  // namespace quarx::util
