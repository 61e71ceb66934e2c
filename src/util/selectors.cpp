#include "src/util/selectors.h"

#include <algorithm>

#include <fmt/core.h>

#include "lib/kube/rest.h"
#include "lib/kube/selector.h"
#include "src/types/labels.h"

namespace quarx::util {

std::string BuildLabelSelectors(std::string_view selector, std::string_view key, const Strings& values) {
  if (values.empty()) return std::string(selector);
  // The values are names, and "in ()" would select what has the label empty.
  kube::RequireNames(values);
  // Checked, so that a value such as "a,b" cannot pass for two.
  const kube::Requirement requirement(std::string(key), kube::Requirement::Operator::kIn, values);
  return fmt::format("{}{}{}", selector, selector.empty() ? "" : ",", requirement.String());
}

std::string BuildLabelSelectorByNames(std::string_view selector, const Strings& clusters) {
  return BuildLabelSelectors(selector, types::kAppInstanceLabel, clusters);
}

std::string BuildComponentNameLabels(std::string_view selector, const Strings& components) {
  return BuildLabelSelectors(selector, types::kComponentNameLabel, components);
}

std::string CombineLabels(const StringMap& labels) {
  Strings items;
  for (const auto& [key, value] : labels) items.push_back(fmt::format("{}={}", key, value));
  std::ranges::sort(items);
  return Join(items, ",");
}

}  // namespace quarx::util
