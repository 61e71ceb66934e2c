// The packages strings and regexp.

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/regex.h"
#include "lib/base/utf8.h"
#include "lib/cue/builtins.h"
#include "lib/cue/operators.h"

namespace quarx::cue {
namespace {

// What find and rfind return when there is no match; Offset turns it into -1.
constexpr size_t kNowhere = std::string_view::npos;

// A negative limit is none.
size_t Limit(const Datum& count) { return SmallInt(count) < 0 ? SIZE_MAX : SmallInt(count); }

// Offsets count bytes, not characters: "b" is at 2 in "éb".
Datum Offset(size_t offset) { return Datum::Int(offset == kNowhere ? -1 : static_cast<int64_t>(offset)); }

// A Number rather than a size, so that MinRunes and MaxRunes compare it with their limit without
// narrowing that.
Number RuneCount(const Datum& text) { return Number(static_cast<int64_t>(CountRunes(text.text))); }

// Cuts the first character off `text` and returns it as a view of the same bytes. The callers test
// for an empty text first, because their loops end only if each call shortens it.
std::string_view TakeRune(std::string_view& text) {
  const std::string_view rune = text.substr(0, DecodeRune(text).size);
  text.remove_prefix(rune.size());
  return rune;
}

// An empty separator parts the characters.
Strings SplitText(std::string_view text, std::string_view separator, size_t limit = SIZE_MAX) {
  // Checked before anything is allocated, for the worst case of one string for each byte.
  CheckFootprint(text.size(), sizeof(std::string));
  if (limit == 0) return {};
  if (!separator.empty()) return Split(text, separator, limit);
  Strings pieces;
  while (!text.empty()) {
    // The last piece that the limit allows takes all that is left, which also ends the loop: "abc"
    // with limit 2 gives "a" and "bc".
    pieces.emplace_back(pieces.size() + 1 < limit ? TakeRune(text) : std::exchange(text, {}));
  }
  return pieces;
}

Datum JoinText(const Strings& pieces, std::string_view separator) {
  // The separators can outgrow both inputs: a thousand pieces and a separator of a thousand bytes
  // make about a million bytes.
  CheckFootprint(pieces.size(), separator.size());
  return Datum::String(Join(pieces, separator));
}

Datum JoinList(Arguments args) {
  Strings pieces;
  for (const Datum& item : args[0].items) pieces.push_back(item.text);
  return JoinText(pieces, args[1].text);
}

// The text in pieces between the first `count` places of `old`. The empty text is found around each
// character.
Strings SplitAround(std::string_view text, std::string_view old, size_t count) {
  // Splitting at `count` places gives one piece more than that. SIZE_MAX must stay as it is, since
  // adding one would wrap to 0 and leave no pieces.
  if (!old.empty()) return SplitText(text, old, count == SIZE_MAX ? count : count + 1);
  Strings pieces = SplitText(text, old, count);
  // Without this case, only the empty piece added below would remain and the text would be lost.
  if (count == 0) return {std::string(text)};
  // The place after the last character counts only while the limit is not used up. "ab" without a
  // limit becomes "", "a", "b", "", so that joining with "-" gives "-a-b-" and strings.Count finds
  // 3; with a count of 1 it becomes "", "ab", which gives "-ab".
  if (pieces.size() < count) pieces.emplace_back();
  pieces.emplace(pieces.begin());
  return pieces;
}

std::string_view TrimRunesLeft(std::string_view text, std::string_view cutset) {
  // TakeRune moves `rest` past a character within the condition, and `text` follows only if that
  // character is in the cutset. So the first character to keep is still in `text` when the loop
  // ends.
  for (std::string_view rest = text; !rest.empty() && Contains(cutset, TakeRune(rest));) text = rest;
  return text;
}

std::string_view TrimRunesRight(std::string_view text, std::string_view cutset) {
  // The end of the last character that is not in the cutset. The scan runs forwards because
  // characters are decoded from their first byte: "axbx" without "x" sets it to 1 and then 3,
  // which leaves "axb". If all are in the cutset, it stays 0 and the result is empty.
  size_t kept = 0;
  for (std::string_view rest = text; !rest.empty();) {
    if (!Contains(cutset, TakeRune(rest))) kept = text.size() - rest.size();
  }
  return text.substr(0, kept);
}

Datum ContainsAny(Arguments args) {
  // Searches for whole characters, so that a single byte of a longer one cannot match. No
  // characters at all give false.
  return Datum::Bool(std::ranges::any_of(
      SplitText(args[1].text, ""), [&](const std::string& rune) { return Contains(args[0].text, rune); }));
}

// Converts the first letter of each word.
Datum MapInitials(std::string_view text, std::string (*convert)(std::string_view)) {
  std::string result;
  while (!text.empty()) {
    const std::string_view rune = TakeRune(text);
    // A word starts at the beginning or after a space, judged by the last byte written so far.
    // Other characters are copied unchanged, so "ab cD" becomes "Ab CD" with ToUpper.
    result += result.empty() || IsSpace(result.back()) ? convert(rune) : std::string(rune);
  }
  return Datum::String(result);
}

Datum SliceRunes(Arguments args) {
  // Slicing a list of characters makes the offsets count characters, so that a two-byte "é" counts
  // as one. JoinList then puts the chosen ones together again.
  const Datum runes = Slice(Datum::List(SplitText(args[0].text, "")), SmallInt(args[1]), SmallInt(args[2]));
  return JoinList(std::vector{runes, Datum::String("")});
}

// The pattern is the first argument and the text is the second. The result is never empty, which
// lets the callers take its first element unchecked.
std::vector<Regex::Groups> Matches(Arguments args, size_t limit) {
  CheckFootprint(args[1].text.size(), args[0].text.size());
  std::vector<Regex::Groups> matches = Regex(args[0].text).FindAll(args[1].text);
  matches.resize(std::min(matches.size(), limit));
  // A limit of 0 ends here too, even if the pattern did match.
  if (matches.empty()) throw Error("no match");
  return matches;
}

Datum FindAll(Arguments args) {
  Strings found;
  for (const Regex::Groups& groups : Matches(args, Limit(args[2]))) found.emplace_back(groups[0]);
  return Datum::List(found);
}

Datum FindSubmatch(Arguments args) {
  // Copied, because the vector that Matches returns is gone after this statement. Group 0 is the
  // whole match, and the others follow it.
  const Regex::Groups groups = Matches(args, 1)[0];
  return Datum::List(Strings(groups.begin(), groups.end()));
}

Datum ReplaceMatches(Arguments args, std::string_view replacement) {
  // An empty match can occur before each character and at the end, so a text of 3 bytes may take 4
  // replacements.
  CheckFootprint(args[1].text.size() + 1, replacement.size());
  return Datum::String(Regex(args[0].text).ReplaceAll(args[1].text, replacement));
}

// Entries marked kValidator must return a truth value and take the value under test first, since a
// Constraint calls them that way. Compare clamps because the library promises only the sign of a
// comparison. regexp.Match swaps its arguments, as the operator has the text on its left.
// ReplaceAllLiteral doubles each "$" so that it is not read as a reference to a group.
constexpr Builtin kBuiltins[] = {
    {"strings.Compare", "ss",
     [](Arguments a) { return Datum::Int(std::clamp(a[0].text.compare(a[1].text), -1, 1)); }},
    {"strings.Contains", "ss", [](Arguments a) { return Datum::Bool(Contains(a[0].text, a[1].text)); },
     Builtin::kValidator},
    {"strings.ContainsAny", "ss", ContainsAny, Builtin::kValidator},
    {"strings.Count", "ss",
     [](Arguments a) { return Datum::Int(std::ssize(SplitAround(a[0].text, a[1].text, SIZE_MAX)) - 1); }},
    {"strings.Fields", "s", [](Arguments a) { return Datum::List(SplitWords(a[0].text)); }},
    {"strings.HasPrefix", "ss", [](Arguments a) { return Datum::Bool(a[0].text.starts_with(a[1].text)); },
     Builtin::kValidator},
    {"strings.HasSuffix", "ss", [](Arguments a) { return Datum::Bool(a[0].text.ends_with(a[1].text)); },
     Builtin::kValidator},
    {"strings.Index", "ss", [](Arguments a) { return Offset(a[0].text.find(a[1].text)); }},
    {"strings.Join", "Ss", JoinList},
    {"strings.LastIndex", "ss", [](Arguments a) { return Offset(a[0].text.rfind(a[1].text)); }},
    {"strings.MaxRunes", "si", [](Arguments a) { return Datum::Bool(RuneCount(a[0]) <= a[1].number); },
     Builtin::kValidator},
    {"strings.MinRunes", "si", [](Arguments a) { return Datum::Bool(RuneCount(a[0]) >= a[1].number); },
     Builtin::kValidator},
    {"strings.Repeat", "si", [](Arguments a) { return Repeated(a[0], SmallInt(a[1])); }},
    {"strings.Replace", "sssi",
     [](Arguments a) { return JoinText(SplitAround(a[0].text, a[1].text, Limit(a[3])), a[2].text); }},
    {"strings.SliceRunes", "sii", SliceRunes},
    {"strings.Split", "ss", [](Arguments a) { return Datum::List(SplitText(a[0].text, a[1].text)); }},
    {"strings.SplitN", "ssi",
     [](Arguments a) { return Datum::List(SplitText(a[0].text, a[1].text, Limit(a[2]))); }},
    {"strings.ToCamel", "s", [](Arguments a) { return MapInitials(a[0].text, ToLower); }},
    {"strings.ToLower", "s", [](Arguments a) { return Datum::String(ToLower(a[0].text)); }},
    {"strings.ToTitle", "s", [](Arguments a) { return MapInitials(a[0].text, ToUpper); }},
    {"strings.ToUpper", "s", [](Arguments a) { return Datum::String(ToUpper(a[0].text)); }},
    {"strings.Trim", "ss",
     [](Arguments a) {
       // The right side is trimmed from what the left side leaves, so a text made up of cutset
       // characters ends up empty.
       return Datum::String(TrimRunesRight(TrimRunesLeft(a[0].text, a[1].text), a[1].text));
     }},
    {"strings.TrimLeft", "ss",
     [](Arguments a) { return Datum::String(TrimRunesLeft(a[0].text, a[1].text)); }},
    {"strings.TrimPrefix", "ss", [](Arguments a) { return Datum::String(TrimPrefix(a[0].text, a[1].text)); }},
    {"strings.TrimRight", "ss",
     [](Arguments a) { return Datum::String(TrimRunesRight(a[0].text, a[1].text)); }},
    {"strings.TrimSpace", "s", [](Arguments a) { return Datum::String(Trim(a[0].text)); }},
    {"strings.TrimSuffix", "ss", [](Arguments a) { return Datum::String(TrimSuffix(a[0].text, a[1].text)); }},

    {"regexp.Find", "ss", [](Arguments a) { return Datum::String(Matches(a, 1)[0][0]); }},
    {"regexp.FindAll", "ssi", FindAll},
    {"regexp.FindSubmatch", "ss", FindSubmatch},
    {"regexp.Match", "ss", [](Arguments a) { return Apply(Op::kMatch, a[1], a[0]); }},
    {"regexp.QuoteMeta", "s", [](Arguments a) { return Datum::String(QuoteMeta(a[0].text)); }},
    {"regexp.ReplaceAll", "sss", [](Arguments a) { return ReplaceMatches(a, a[2].text); }},
    {"regexp.ReplaceAllLiteral", "sss",
     [](Arguments a) { return ReplaceMatches(a, ReplaceAll(a[2].text, "$", "$$")); }},
    {"regexp.Valid", "s", [](Arguments a) { return Datum::Bool(Regex::TryCompile(a[0].text).has_value()); },
     Builtin::kValidator},
};

}  // namespace

// The table is static, so the span stays valid for the whole run.
std::span<const Builtin> TextBuiltins() { return kBuiltins; }

}  // namespace quarx::cue
