/*
 * Compares two texts by characters or by lines, and gives the result as pieces or as a unified
 * diff. FindEdits numbers the tokens that both texts have, lets dtl match the two sequences of
 * numbers, and maps the matches back to token indexes; whatever lies between two matches becomes
 * an edit. VisitRuns then replays the edits in order as equal, deleted and inserted runs. Tokens
 * are views, so the texts must outlive them.
 */
#include "lib/data/diff.h"

#include <span>
#include <unordered_map>

#include <dtl/dtl.hpp>
#include <fmt/core.h>

#include "lib/base/utf8.h"

namespace quarx::data {
namespace {

using Tokens = std::vector<std::string_view>;

// Indexes of tokens.
struct Range {
  size_t begin;
  // Exclusive, so a range with `begin == end` is empty but still marks a place.
  size_t end;
};

// Tokens that go, and those that come in their place. Between two edits both texts are the same.
struct Edit {
  Range before;
  Range after;
};

// The tokens of one text that the other has too. No other can match, and the search is quadratic in the
// number of those that do not.
struct Candidates {
  Candidates(const Tokens& tokens, const std::unordered_map<std::string_view, size_t>& shared) {
    for (size_t i = 0; i < tokens.size(); ++i) {
      const auto found = shared.find(tokens[i]);
      if (found == shared.end()) continue;
      ids.push_back(found->second);
      indexes.push_back(i);
    }
  }

  // Runs parallel to `indexes`: the token numbered `ids[k]` stands at `indexes[k]` in the full
  // text.
  std::vector<size_t> ids;
  std::vector<size_t> indexes;
};

std::unordered_map<std::string_view, size_t> NumberSharedTokens(const Tokens& a, const Tokens& b) {
  std::unordered_map<std::string_view, size_t> in_a;
  // The size is read before the insertion, and repeats insert nothing: x y x z gives x 0, y 1 and
  // z 2.
  for (const std::string_view token : a) in_a.try_emplace(token, in_a.size());
  std::unordered_map<std::string_view, size_t> shared;
  // For a token that is not in `a`, or was moved over already, extract gives an empty node, and
  // inserting that does nothing.
  for (const std::string_view token : b) shared.insert(in_a.extract(token));
  return shared;
}

std::vector<Edit> FindEdits(const Tokens& before, const Tokens& after) {
  const auto shared = NumberSharedTokens(before, after);
  const Candidates left(before, shared);
  const Candidates right(after, shared);
  dtl::Diff<size_t> search(left.ids, right.ids);
  search.compose();

  std::vector<Edit> edits;
  Edit next{};
  // Closes the edit that ends before a matched pair. If the first match is (2, 1), the edit is [0,
  // 2) before and [0, 1) after, and the next one starts at 3 and 2. Adjacent matches leave both
  // ranges empty and record nothing.
  const auto match = [&](size_t in_before, size_t in_after) {
    next.before.end = in_before;
    next.after.end = in_after;
    if (next.before.begin < in_before || next.after.begin < in_after) edits.push_back(next);
    next = {{in_before + 1}, {in_after + 1}};
  };
  size_t l = 0;
  size_t r = 0;
  // `l` and `r` count shared tokens, not all tokens: a deletion moves the left one, an addition
  // the right one, and a common token both.
  for (const auto& [id, step] : search.getSes().getSequence()) {
    if (step.type == dtl::SES_COMMON) match(left.indexes[l], right.indexes[r]);
    if (step.type != dtl::SES_ADD) ++l;
    if (step.type != dtl::SES_DELETE) ++r;
  }
  // A pretended match just past both ends records the edit that reaches the end of the text.
  match(before.size(), after.size());
  return edits;
}

// Calls visit(change, tokens) for the runs that make up `range` of the text before, and for the insertions.
template <class Visit>
void VisitRuns(const Tokens& before, const Tokens& after, std::span<const Edit> edits, Range range,
               Visit visit) {
  const auto run = [&](Change change, const Tokens& tokens, Range part) {
    // Empty runs are skipped; DiffCharacters relies on this when it takes the front and back of a
    // run.
    if (part.begin < part.end) visit(change, std::span(tokens).subspan(part.begin, part.end - part.begin));
  };
  for (const Edit& edit : edits) {
    run(Change::kEqual, before, {range.begin, edit.before.begin});
    run(Change::kDeleted, before, edit.before);
    run(Change::kInserted, after, edit.after);
    // What is left of the range starts after the edit, so the edits must be in order and lie
    // within the range.
    range.begin = edit.before.end;
  }
  run(Change::kEqual, before, range);
}

Tokens CharactersOf(std::string_view text) {
  Tokens characters;
  for (; !text.empty(); text.remove_prefix(characters.back().size())) {
    characters.push_back(text.substr(0, DecodeRune(text).size));
  }
  return characters;
}

Tokens LinesOf(std::string_view text) {
  Tokens lines;
  // The `<=` yields the empty line after a final newline: "a\n" gives "a" and "", and an empty
  // text gives one empty line. On the last line find returns npos, and substr cuts the excess
  // length.
  for (size_t start = 0; start <= text.size(); start += lines.back().size() + 1) {
    lines.push_back(text.substr(start, text.find('\n', start) - start));
  }
  return lines;
}

std::string FormatRange(Range lines) {
  const size_t count = lines.end - lines.begin;
  if (count == 1) return std::to_string(lines.end);
  // Lines count from 1, so [4, 7) becomes `5,3`. An empty range names the line before it: [4, 4)
  // becomes `4,0`.
  return fmt::format("{},{}", count == 0 ? lines.begin : lines.begin + 1, count);
}

std::string FormatHunk(const Tokens& before, const Tokens& after, std::span<const Edit> edits,
                       size_t context) {
  const Edit& first = edits.front();
  const Edit& last = edits.back();
  // With a context of 3 and ten lines, an edit of [5, 6) shows [2, 9), written `3,7`. The same
  // margins serve the text after, because the lines around the edits are equal in both. There must
  // be at least one edit.
  const size_t above = std::min(context, first.before.begin);
  const size_t below = std::min(context, before.size() - last.before.end);
  const Range shown{first.before.begin - above, last.before.end + below};
  std::string hunk = fmt::format("@@ -{} +{} @@\n", FormatRange(shown),
                                 FormatRange({first.after.begin - above, last.after.end + below}));
  VisitRuns(before, after, edits, shown, [&](Change change, auto lines) {
    const char mark = change == Change::kEqual ? ' ' : change == Change::kDeleted ? '-' : '+';
    for (const std::string_view line : lines) hunk += fmt::format("{}{}\n", mark, line);
  });
  return hunk;
}

}  // namespace

std::vector<DiffPiece> DiffCharacters(std::string_view before, std::string_view after) {
  const Tokens left = CharactersOf(before);
  const Tokens right = CharactersOf(after);
  std::vector<DiffPiece> pieces;
  VisitRuns(left, right, FindEdits(left, right), {0, left.size()}, [&](Change change, auto run) {
    // The tokens of a run are adjacent in their text, so one piece reaches from the start of the
    // first to the end of the last.
    pieces.push_back({change, {run.front().data(), run.back().data() + run.back().size()}});
  });
  return pieces;
}

std::string UnifiedDiff(std::string_view before, std::string_view after, const UnifiedDiffOptions& options) {
  if (before == after) return "";
  const Tokens left = LinesOf(before);
  const Tokens right = LinesOf(after);
  const std::vector<Edit> edits = FindEdits(left, right);

  std::string diff;
  if (!options.from.empty() || !options.to.empty()) {
    diff = fmt::format("--- {}\n+++ {}\n", options.from, options.to);
  }
  size_t first = 0;
  for (size_t next = 1; next <= edits.size(); ++next) {
    // Edits whose context would touch or overlap share a hunk: with a context of 3, a gap of 6
    // equal lines joins them and a gap of 7 splits them. The turn with `next == edits.size()`
    // writes the last hunk.
    if (next < edits.size() && edits[next].before.begin - edits[next - 1].before.end <= 2 * options.context) {
      continue;
    }
    diff += FormatHunk(left, right, std::span(edits).subspan(first, next - first), options.context);
    first = next;
  }
  return diff;
}

}  // namespace quarx::data
