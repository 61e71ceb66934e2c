// The bounds that let every format, and all that reads their values, work by recursion and with dotted paths.
#pragma once

#include <string_view>

#include "lib/data/value.h"

namespace quarx::configuration::formats {

void CheckDepth(size_t depth);

// The names of a key, each of which is a level.
Strings SplitKey(std::string_view key);

// The names of a key as the document holds it: the dots of a key are levels only as far as the document
// nests it, and the rest of the key is one name where a level holds it so. A level that is not there yet is
// one.
Strings PathIn(const Value& document, std::string_view key);

// Every path repeats the names above it, so those of a small file could fill the memory. These throw when all
// of them together are too long.
void CheckPathsSize(size_t size);
void CheckPaths(const Value& document);

}  // namespace quarx::configuration::formats
