// Building the texts of label selectors.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/strings.h"

namespace quarx::util {

// Adds "key in (a,b)" to a selector, which may be empty. Without values the selector stays as it is. The
// values are names: throws on an empty one, and on one that no label can have.
std::string BuildLabelSelectors(std::string_view selector, std::string_view key, const Strings& values);

// The same for the names of clusters and of components.
std::string BuildLabelSelectorByNames(std::string_view selector, const Strings& clusters);
std::string BuildComponentNameLabels(std::string_view selector, const Strings& components);

// "a=1,b=2", with the items sorted as whole texts.
std::string CombineLabels(const StringMap& labels);

}  // namespace quarx::util
