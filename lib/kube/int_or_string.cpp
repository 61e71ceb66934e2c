#include "lib/kube/int_or_string.h"

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx::kube {
namespace {

std::optional<int32_t> Narrow(std::optional<int64_t> number) {
  if (!number || !std::in_range<int32_t>(*number)) return std::nullopt;
  return static_cast<int32_t>(*number);
}

}  // namespace

int32_t IntOrString::IntValue() const { return is_string_ ? Narrow(ParseInt(text_)).value_or(0) : number_; }

std::string IntOrString::String() const { return is_string_ ? text_ : std::to_string(number_); }

int64_t IntOrString::Scaled(int32_t total, Rounding rounding) const {
  if (!is_string_) return number_;
  if (!text_.ends_with('%')) {
    throw Error("invalid value for IntOrString: invalid type: string is not a percentage");
  }
  const std::optional<int32_t> percent = Narrow(ParseInt(TrimSuffix(text_, "%")));
  if (!percent) throw Error("invalid value for IntOrString: invalid value {}", Quote(text_));
  const int64_t hundredths = int64_t{*percent} * total;
  const int64_t rest = hundredths % 100;
  if (rounding == Rounding::kUp) return hundredths / 100 + (rest > 0 ? 1 : 0);
  return hundredths / 100 - (rest < 0 ? 1 : 0);
}

Value IntOrString::ToValue() const { return is_string_ ? Value(text_) : Value(number_); }

IntOrString IntOrString::FromValue(const Value& value) {
  if (value.is_string()) return IntOrString(data::GetString(value));
  if (const std::optional<int32_t> number = Narrow(data::AsInt(value))) return IntOrString(*number);
  throw Error("expected 32-bit integer or string, got {}", data::TypeName(value));
}

}  // namespace quarx::kube
