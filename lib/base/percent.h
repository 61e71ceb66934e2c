// The "%2F" escapes of URLs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarx {

// Escapes everything but letters, digits, "-_.~" and the characters of `also_plain`.
std::string PercentEncode(std::string_view text, std::string_view also_plain);

// Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view text);

}  // namespace quarx
