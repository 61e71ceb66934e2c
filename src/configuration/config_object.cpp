#include "src/configuration/config_object.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"

namespace quarx::configuration {
namespace {

// A text may hold a control character, or a comment in another encoding, but hardly both.
bool IsBinary(std::string_view text) {
  const auto is_control = [](unsigned char c) { return c < ' ' && (c < '\t' || c > '\r'); };
  return text.find('\0') != std::string_view::npos ||
         (std::ranges::any_of(text, is_control) && !IsValidUtf8(text));
}

}  // namespace

std::string ConfigObject::GetString(std::string_view key) const { return TextForm(Get(key)); }

void ConfigObject::Unmarshal(std::string_view text) { Parse(ReadableText(text)); }

std::string_view ReadableText(std::string_view text) {
  if (text.size() > kMaxConfigSize) throw Error("the file is larger than {} MiB", kMaxConfigSize >> 20);
  if (IsBinary(text)) throw Error("the file is binary, not text");
  return TrimPrefix(text, kByteOrderMark);
}

std::string ConfigObject::Marshal() const {
  std::string text = Write();
  if (IsBinary(text)) throw Error("a key or a value is binary, not text");
  // Reading drops a byte order mark that begins the file, so a first key that begins with one needs another.
  if (text.starts_with(kByteOrderMark)) text.insert(0, kByteOrderMark);
  return text;
}

std::string TextForm(const Value& value) {
  if (value.is_structured()) throw Error("an {} has no text form", data::TypeName(value));
  if (value.is_null()) return "";
  return value.is_double() ? FormatDecimal(value.get_double()) : data::FormatValue(value);
}

std::string TextFormOrEmpty(const Value& value) { return value.is_structured() ? "" : TextForm(value); }

}  // namespace quarx::configuration
