// Printing, and the text forms of values that Kubernetes tools, being written in Go, have made customary.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <fmt/core.h>

#include "lib/base/strings.h"

namespace quarx {

template <class... Args>
void Print(std::ostream& out, fmt::format_string<Args...> format, Args&&... args) {
  out << fmt::vformat(format, fmt::make_format_args(args...));
}

// Go's %q: in double quotes, with escapes for everything that is not printable.
std::string Quote(std::string_view text);

// Reads a Go string literal in double quotes or backquotes, or a character literal in single quotes.
std::optional<std::string> Unquote(std::string_view literal);

// Go's %v of a float: the shortest digits that read back exactly, as in 20, 0.5, 1e+06 and 1e-05.
std::string FormatFloat(double number);

// The same digits without an exponent: 1000000, 0.00001.
std::string FormatDecimal(double number);

// Go's %v of a list and of a map: "[a b]" and "map[a:1 b:2]".
std::string FormatList(const Strings& items);
std::string FormatMap(const StringMap& entries);

}  // namespace quarx
