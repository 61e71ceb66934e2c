// Operations on trees of plain files and folders, such as an unpacked archive.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/strings.h"

namespace quarx::plugin {

// Whether `path` is `base` or lies in it, by the text alone. A name that begins with ".." directly in `base`
// does not count.
bool IsSubPath(std::string_view base, std::string_view path);

// The paths below `folder` that match a clean, local pattern, element by element and in sorted order.
// Wildcards match a leading dot too. Throws on a malformed pattern.
Strings Glob(const std::string& folder, std::string_view pattern);

// Replaces what is at `to`, a folder too. Across devices it copies, and `from` stays.
void RenameOrCopy(const std::string& from, const std::string& to);

}  // namespace quarx::plugin
