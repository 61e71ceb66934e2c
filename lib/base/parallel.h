#pragma once

#include <cstddef>
#include <functional>

namespace quarx {

// Calls `action` with every index below `count`, on a few threads: for requests that do not depend on one
// another. After a failure no further call begins, and the error of the lowest index is thrown.
void ForEachInParallel(size_t count, const std::function<void(size_t index)>& action);

}  // namespace quarx
