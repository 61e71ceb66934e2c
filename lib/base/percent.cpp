#include "lib/base/percent.h"

#include <fmt/core.h>

#include "lib/base/strings.h"

namespace quarx {

std::string PercentEncode(std::string_view text, std::string_view also_plain) {
  std::string escaped;
  for (const char c : text) {
    if (IsAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || also_plain.find(c) != also_plain.npos) {
      escaped += c;
    } else {
      escaped += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return escaped;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      plain += text[i];
      continue;
    }
    const std::string_view digits = text.substr(i + 1, 2);
    const std::optional<uint64_t> byte = ParseUint(digits, 16);
    if (digits.size() != 2 || !IsAlnum(digits.front()) || !byte) return std::nullopt;
    plain += static_cast<char>(*byte);
    i += digits.size();
  }
  return plain;
}

}  // namespace quarx
