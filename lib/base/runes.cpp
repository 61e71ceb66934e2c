#include "lib/base/runes.h"

#include <utf8proc.h>

#include "lib/base/strings.h"
#include "lib/base/utf8.h"

namespace quarx {
namespace {

constexpr std::string_view kSpaces =
    " \t\n\v\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028"
    "\u2029\u202F\u205F\u3000";

std::string_view LastRune(std::string_view text) {
  size_t start = text.size() - 1;
  while (start > 0 && (text[start] & 0xC0) == 0x80) --start;
  return text.substr(start);
}

}  // namespace

bool IsSpaceRune(char32_t code) { return Contains(kSpaces, FromRunes({&code, 1})); }

bool IsLetterRune(char32_t code) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(code))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO: return true;
    default: return false;
  }
}

std::string_view TrimSpace(std::string_view text) { return TrimRunes(text, kSpaces); }

std::string_view TrimRunes(std::string_view text, std::string_view cutset) {
  const auto is_cut = [&](std::string_view character) {
    return IsValidUtf8(character) && Contains(cutset, character);
  };
  while (!text.empty() && is_cut(text.substr(0, DecodeRune(text).size))) {
    text.remove_prefix(DecodeRune(text).size);
  }
  while (!text.empty() && is_cut(LastRune(text))) text.remove_suffix(LastRune(text).size());
  return text;
}

}  // namespace quarx
