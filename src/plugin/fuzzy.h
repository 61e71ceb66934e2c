#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quarx::plugin {

// Nothing unless the characters of `keyword` occur in `text` in their order, whatever their case. The score
// rises with matches that begin words or follow each other, and falls with every character left unmatched.
std::optional<int64_t> FuzzyScore(std::string_view keyword, std::string_view text);

// Any match in the name counts. Most long texts hold the letters of a short keyword somewhere, so a match in
// the description needs a positive score.
bool FuzzySearchByNameAndDesc(std::string_view keyword, std::string_view name, std::string_view description);

}  // namespace quarx::plugin
