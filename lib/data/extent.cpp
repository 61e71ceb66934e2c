#include "lib/data/extent.h"

#include <algorithm>

namespace quarx::data {

Extent Measure(const Value& value) {
  constexpr size_t kNodeWeight = 100;
  Extent extent{.weight = kNodeWeight};
  const auto add = [&](size_t key_size, const Value& child) {
    const Extent inner = Measure(child);
    extent.weight += key_size + inner.weight;
    extent.height = std::max(extent.height, inner.height + 1);
  };
  if (value.is_string()) extent.weight += value.get_string().size();
  for (const Value& item : GetArray(value)) add(0, item);
  for (const auto& [key, item] : GetObject(value)) add(key.size(), item);
  return extent;
}

}  // namespace quarx::data
