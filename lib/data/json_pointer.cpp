#include "lib/data/json_pointer.h"

namespace quarx::data {
namespace {

template <class AnyValue>
AnyValue* Follow(AnyValue* value, std::span<const std::string> steps) {
  for (const std::string& step : steps) {
    if (value->is_array()) {
      value = value->get_array().if_contains(ParseUint(step).value_or(SIZE_MAX));
    } else {
      value = Find(*value, {step});
    }
    if (value == nullptr) break;
  }
  return value;
}

}  // namespace

std::optional<Strings> SplitPointer(std::string_view pointer) {
  if (pointer.empty()) return Strings();
  if (!pointer.starts_with('/')) return std::nullopt;
  Strings steps = Split(pointer.substr(1), "/");
  for (std::string& step : steps) step = ReplaceAll(ReplaceAll(step, "~1", "/"), "~0", "~");
  return steps;
}

const Value* FollowPointer(const Value& root, std::span<const std::string> steps) {
  return Follow(&root, steps);
}
Value* FollowPointer(Value& root, std::span<const std::string> steps) { return Follow(&root, steps); }

}  // namespace quarx::data
