/*
 * Builds the text functions that templates call and binds each to its template name in
 * AddTextFunctions. Where a base helper wants the text first, a small lambda swaps the arguments,
 * since templates pass the text last. Lengths, widths and offsets count bytes. Helpers whose
 * output can far outgrow their input go through CheckTextSize or CheckItemCount, so a huge result
 * ends in an error.
 */
#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/runes.h"
#include "lib/base/utf8.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/limits.h"
#include "lib/tmpl/print.h"

namespace quarx::tmpl {
namespace {

constexpr std::string_view kEllipsis = "...";

std::string Repeated(int64_t count, std::string_view text) {
  // A negative count must be refused first, since CheckTextSize takes unsigned numbers and would
  // see it as a huge one.
  if (count < 0) throw Error("strings: negative Repeat count");
  CheckTextSize(count, text.size());
  // An empty text multiplies to 0 bytes and passes the check at any count, so it is answered
  // without Repeat.
  return text.empty() ? "" : Repeat(text, count);
}

// An empty separator splits into characters. A negative limit is none.
Strings SplitText(std::string_view text, std::string_view separator, int64_t limit = -1) {
  // The cast turns -1 into the largest size_t, so no limit becomes kMaxItems + 1. That one extra
  // piece lets CheckItemCount in Replace notice a text with too many characters.
  const auto most = std::min(static_cast<size_t>(limit), kMaxItems + 1);
  if (most == 0) return {};
  if (!separator.empty()) return Split(text, separator, most);
  Strings characters;
  while (!text.empty()) {
    // The last piece allowed takes all that remains: "abcd" with a limit of 2 gives "a" and "bcd".
    const size_t size = characters.size() + 1 == most ? text.size() : DecodeRune(text).size;
    characters.emplace_back(text.substr(0, size));
    text.remove_prefix(size);
  }
  return characters;
}

// The keys are _0, _1 and so on.
Datum NumberedDict(const Strings& pieces) {
  std::vector<Dict::Entry> entries;
  for (const std::string& piece : pieces) entries.emplace_back(fmt::format("_{}", entries.size()), piece);
  return {Dict(std::move(entries)), kTextDict};
}

std::string JoinTexts(const Strings& texts, std::string_view separator) {
  // Bounds what the separators add, counted once per text, before anything is joined.
  CheckTextSize(texts.size(), separator.size());
  return Join(texts, separator);
}

std::string Replace(std::string_view from, std::string_view to, std::string_view text) {
  // With nothing to look for, `to` goes before, between and after the characters. The empty texts
  // added at both ends do this: "ab" with "-" joins "", "a", "b", "" into "-a-b-".
  if (from.empty()) {
    Strings characters = SplitText(text, "");
    CheckItemCount(characters.size());
    characters.insert(characters.begin(), "");
    characters.emplace_back();
    return JoinTexts(characters, to);
  }
  std::string out;
  while (const auto parts = Cut(text, from)) {
    // Checked in each round, so that a growing result stops soon after it passes the bound. The
    // search goes on behind the match, so what `to` brings in is not replaced again.
    CheckTextSize(out.append(parts->first).append(to).size());
    text = parts->second;
  }
  // append returns a reference, which would be copied without the move.
  return std::move(out.append(text));
}

std::string Indent(int64_t width, Text text) {
  // The margin holds the line break too, so one Replace indents every line but the first. The
  // insert then skips that break and puts just the blanks in front: width 2 turns "a\nb" into "
  // a\n  b".
  const std::string margin = "\n" + Repeated(width, " ");
  return Replace("\n", margin, text).insert(0, margin, 1);
}

std::string_view Truncate(int64_t length, std::string_view text) {
  const auto size = std::ssize(text);
  // A negative length keeps the end: -2 leaves "lo" of "hello". One that reaches back past the
  // start, such as -9, keeps the whole text.
  return length >= 0 ? text.substr(0, length) : text.substr(std::max<int64_t>(size + length, 0));
}

std::string_view Substring(int64_t start, int64_t end, std::string_view text) {
  const auto size = std::ssize(text);
  // An end that is negative or too large means the end of the text, but only when start is not
  // negative: 1 and -1 give "ello" of "hello". With a start of -1, an end of 3 gives "hel", while
  // an end of -1 or 9 throws below.
  if (start >= 0 && (end < 0 || end > size)) end = size;
  start = std::max<int64_t>(start, 0);
  if (start > end || end > size) throw Error("runtime error: slice bounds out of range [{}:{}]", start, end);
  return text.substr(start, end - start);
}

std::string Abbreviate(int64_t width, std::string_view text) {
  // A width of 3 or less has no room for a character beside the dots, so the text stays whole.
  if (width <= std::ssize(kEllipsis) || std::ssize(text) <= width) return std::string(text);
  return std::string(text.substr(0, width - kEllipsis.size())).append(kEllipsis);
}

// Shortens at both ends so that the character at `offset` stays.
std::string AbbreviateBoth(int64_t offset, int64_t width, std::string_view text) {
  const auto dots = std::ssize(kEllipsis);
  // Dots at both ends take 6 bytes, so an offset above 0 needs a width of at least 7.
  if (width <= dots || (offset > 0 && width <= 2 * dots) || std::ssize(text) <= width) {
    return std::string(text);
  }
  // Moves a late offset back until the tail fills the width. For 26 letters and width 10 the cap
  // is 26 - 7 = 19, so offset 24 gives "...tuvwxyz", while 15 gives "...pqrs...".
  offset = std::min(offset, std::ssize(text) - (width - dots));
  // Up to offset 4, dots in front would save one byte at most, so only the end is cut.
  if (offset <= dots + 1) return Abbreviate(width, text);
  return std::string(kEllipsis) + Abbreviate(width - dots, text.substr(offset));
}

// What Wrap does with a word longer than the width: kKeep leaves it whole on its own line, kBreak
// cuts it at the width.
enum class LongWords { kKeep, kBreak };

std::string Wrap(int64_t width, std::string_view line_end, std::string_view text, LongWords long_words) {
  // At least 1, so that each round removes something and the loop ends.
  const auto limit = static_cast<size_t>(std::max<int64_t>(width, 1));
  std::string out;
  while (text.size() > limit) {
    // Blanks at the start of a line go first. Otherwise the search below could find one at
    // position 0 and make an empty line.
    if (text[0] == ' ') {
      text.remove_prefix(1);
      continue;
    }
    // The search includes the position just after the width, so a word that fits exactly stays: at
    // width 5, "hello world" breaks at blank 5.
    size_t blank = text.rfind(' ', limit);
    if (blank == std::string_view::npos && long_words == LongWords::kKeep) {
      blank = text.find(' ', limit);
      // The rest is a single long word, which the return appends whole.
      if (blank == std::string_view::npos) break;
    }
    const bool breaks_word = blank == std::string_view::npos;
    CheckTextSize(out.append(text.substr(0, breaks_word ? limit : blank))
                      .append(line_end.empty() ? "\n" : line_end)
                      .size());
    // The blank at the break is dropped, as the line end takes its place. A cut word loses
    // nothing.
    text.remove_prefix(breaks_word ? limit : blank + 1);
  }
  return out.append(text);
}

// The operands that are not nil, each as `show` gives it, with blanks between.
std::string JoinShown(Rest<> operands, std::string (*show)(Any)) {
  Strings shown;
  for (Any operand : operands) {
    if (!operand.is_nothing()) shown.push_back(show(operand));
  }
  return Join(shown, " ");
}

std::string WithoutSpaces(Text text) {
  // Filters decoded characters, not bytes, so one of several bytes is kept or dropped as a whole.
  std::u32string runes = ToRunes(text);
  std::erase_if(runes, IsSpaceRune);
  return FromRunes(runes);
}

}  // namespace

void AddTextFunctions(Functions& functions) {
  using View = std::string_view;
  functions.Add("hello", [] { return "Hello!"; });
  functions.Add("toString", [](Any datum) { return datum.is(Kind::kText) ? datum : ToText(datum); });
  functions.Add("toStrings", ToTexts);

  functions.Add("contains", [](View part, View text) { return Contains(text, part); });
  functions.Add("hasPrefix", [](View prefix, View text) { return text.starts_with(prefix); });
  functions.Add("hasSuffix", [](View suffix, View text) { return text.ends_with(suffix); });

  functions.Add("trim", TrimSpace);
  functions.AddAs({"trimAll", "trimall"}, [](View cutset, View text) { return TrimRunes(text, cutset); });
  functions.Add("trimPrefix", [](View prefix, View text) { return TrimPrefix(text, prefix); });
  functions.Add("trimSuffix", [](View suffix, View text) { return TrimSuffix(text, suffix); });
  functions.Add("nospace", WithoutSpaces);
  functions.Add("trunc", Truncate);
  functions.Add("substr", Substring);
  functions.Add("abbrev", Abbreviate);
  functions.Add("abbrevboth", AbbreviateBoth);

  functions.Add("repeat", Repeated);
  functions.Add("replace", Replace);
  functions.Add("indent", Indent);
  functions.Add("nindent", [](int64_t width, Text text) { return "\n" + Indent(width, text); });
  functions.Add("wrap", [](int64_t width, View text) { return Wrap(width, "\n", text, LongWords::kKeep); });
  functions.Add("wrapWith",
                [](int64_t width, View end, View text) { return Wrap(width, end, text, LongWords::kBreak); });
  // Any count but 1 takes the second form, 0 and negative ones included.
  functions.Add("plural", [](Text one, Text many, int64_t count) { return count == 1 ? one : many; });

  functions.Add("quote",
                [](Rest<> data) { return JoinShown(data, [](Any datum) { return Quote(ToText(datum)); }); });
  functions.Add("squote", [](Rest<> data) {
    return JoinShown(data, [](Any datum) { return Sprintf("'%v'", {&datum, 1}); });
  });
  functions.Add("cat", [](Rest<> data) {
    return JoinShown(data, [](Any datum) { return Sprint({&datum, 1}); });
  });

  functions.Add("join", [](Text separator, Any list) { return JoinTexts(ToTexts(list), separator); });
  functions.Add("splitList", [](View separator, View text) { return SplitText(text, separator); });
  functions.Add("split", [](View separator, View text) { return NumberedDict(SplitText(text, separator)); });
  // A limit of 0 gives an empty dict, a negative one splits without limit.
  functions.Add("splitn", [](View separator, int64_t limit, View text) {
    return NumberedDict(SplitText(text, separator, limit));
  });
}

}  // namespace quarx::tmpl
