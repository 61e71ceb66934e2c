#pragma once

#include <vector>

#include "lib/base/strings.h"

namespace quarx::cmd::cluster::ops {

// The components that the entries of a request are about, in their order.
template <class Entry>
Strings ComponentNamesOf(const std::vector<Entry>& entries) {
  Strings names;
  for (const Entry& entry : entries) names.push_back(entry.componentName);
  return names;
}

}  // namespace quarx::cmd::cluster::ops
