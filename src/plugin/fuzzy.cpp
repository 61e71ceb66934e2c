#include "src/plugin/fuzzy.h"

#include <algorithm>

#include "lib/base/strings.h"
#include "lib/base/utf8.h"

namespace quarx::plugin {
namespace {

// With these, a word of three letters is found in a description of the customary fifty characters.
constexpr int64_t kWordStartBonus = 20;
// Once for the second character of a run, twice for the third, and so on.
constexpr int64_t kAdjacentBonus = 15;
constexpr size_t kMaxLeadingPenalty = 10;

// A text and its lower case, character by character.
struct Text {
  std::u32string original;
  std::u32string lower;

  bool BeginsWord(size_t at) const {
    constexpr std::u32string_view kSeparators = U"/-_ .\\";
    if (at == 0) return true;
    const char32_t before = original[at - 1];
    return kSeparators.find(before) != std::u32string_view::npos ||
           (before >= 'a' && before <= 'z' && original[at] != lower[at]);
  }
};

// Matches each character as early as it can, from `start` on.
std::optional<int64_t> ScoreFrom(std::u32string_view keyword, const Text& text, size_t start) {
  int64_t score = 0;
  int64_t run = 0;
  size_t next = start;
  for (const char32_t wanted : keyword) {
    const size_t at = text.lower.find(wanted, next);
    if (at == std::u32string::npos) return std::nullopt;
    const bool first = next == start;
    if (first) score -= static_cast<int64_t>(std::min(at, kMaxLeadingPenalty));
    if (text.BeginsWord(at)) score += kWordStartBonus;
    run = !first && at == next ? run + 1 : 0;
    score += run * kAdjacentBonus;
    next = at + 1;
  }
  return score - (std::ssize(text.lower) - std::ssize(keyword));
}

}  // namespace

std::optional<int64_t> FuzzyScore(std::string_view keyword, std::string_view text) {
  const std::u32string wanted = ToRunes(ToLower(keyword));
  const Text searched{ToRunes(text), ToRunes(ToLower(text))};
  // Letters that come earlier by chance must not hide the keyword where it stands in one piece.
  return std::max(ScoreFrom(wanted, searched, 0), ScoreFrom(wanted, searched, searched.lower.find(wanted)));
}

bool FuzzySearchByNameAndDesc(std::string_view keyword, std::string_view name, std::string_view description) {
  if (keyword.empty()) return false;
  return FuzzyScore(keyword, name).has_value() || FuzzyScore(keyword, description).value_or(0) > 0;
}

}  // namespace quarx::plugin
