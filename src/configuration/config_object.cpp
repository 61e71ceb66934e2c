#include "src/configuration/config_object.h"

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx::configuration {

std::string ConfigObject::GetString(std::string_view key) const { return TextForm(Get(key)); }

void ConfigObject::Unmarshal(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.size() > kMaxConfigSize) throw Error("the file is larger than {} MiB", kMaxConfigSize >> 20);
  if (text.find('\0') != std::string_view::npos) throw Error("the file is binary, not text");
  Parse(TrimPrefix(text, kByteOrderMark));
}

std::string TextForm(const Value& value) {
  if (value.is_structured()) throw Error("an {} has no text form", data::TypeName(value));
  if (value.is_null()) return "";
  return value.is_double() ? FormatDecimal(value.get_double()) : data::FormatValue(value);
}

std::string TextFormOrEmpty(const Value& value) { return value.is_structured() ? "" : TextForm(value); }

}  // namespace quarx::configuration
