// The differences between two texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarx::data {

enum class Change { kEqual, kDeleted, kInserted };

struct DiffPiece {
  Change change;
  std::string_view text;

  bool operator==(const DiffPiece&) const = default;
};

// Runs of whole characters, as views into the two texts. A deletion comes before the insertion in its place.
std::vector<DiffPiece> DiffCharacters(std::string_view before, std::string_view after);

struct UnifiedDiffOptions {
  // For the "---" and "+++" lines, which are left out when both names are empty.
  std::string_view from = {};
  std::string_view to = {};
  size_t context = 3;
};

// Empty for equal texts. What follows the last line feed counts as a line even when it is empty, so that a
// missing final line feed shows without a remark.
std::string UnifiedDiff(std::string_view before, std::string_view after,
                        const UnifiedDiffOptions& options = {});

}  // namespace quarx::data
