// Upper and lower case, and the spellings of identifiers.
#include <utf8proc.h>

#include "lib/base/runes.h"
#include "lib/base/utf8.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {
namespace {

// kLower takes in letters without case and titlecase letters too; marks and symbols end up in
// kOther.
enum class Class { kUpper, kLower, kDigit, kConnector, kPunctuation, kOther };

char32_t Upper(char32_t code) { return utf8proc_toupper(static_cast<int32_t>(code)); }
char32_t Lower(char32_t code) { return utf8proc_tolower(static_cast<int32_t>(code)); }

Class Classify(char32_t code) {
  // Has to come first: Unicode counts both '-' and '_' as punctuation.
  if (code == '-' || code == '_' || IsSpaceRune(code)) return Class::kConnector;
  const std::string_view category = utf8proc_category_string(static_cast<int32_t>(code));
  if (category == "Lu") return Class::kUpper;
  if (category[0] == 'L') return Class::kLower;
  if (category[0] == 'N') return Class::kDigit;
  return category[0] == 'P' ? Class::kPunctuation : Class::kOther;
}

// In ASCII everything but letters, digits and '_' separates, so "don't" becomes "Don'T". Beyond
// ASCII just spaces do.
bool SeparatesTitleWords(char32_t code) {
  if (code >= 0x80) return IsSpaceRune(code);
  return !IsAlnum(static_cast<char>(code)) && code != '_';
}

std::string ChangeInitials(std::string_view text, bool (*separates)(char32_t), char32_t (*change)(char32_t)) {
  std::u32string runes = ToRunes(text);
  bool at_start = true;
  for (char32_t& code : runes) {
    // The exchange answers whether this rune starts a word and notes whether the next one will.
    // The test sees the rune before it is changed.
    if (std::exchange(at_start, separates(code))) code = change(code);
  }
  return FromRunes(runes);
}

std::string Initials(Text text) {
  std::u32string initials;
  bool at_start = true;
  for (const char32_t code : ToRunes(text)) {
    // The second test reads the value just stored, so it asks whether this rune is a space. That
    // skips runs of spaces: "new  york" gives "ny".
    if (std::exchange(at_start, IsSpaceRune(code)) && !at_start) initials += code;
  }
  return FromRunes(initials);
}

std::string SwapCase(Text text) {
  std::u32string runes = ToRunes(text);
  for (char32_t& code : runes) code = Classify(code) == Class::kUpper ? Lower(code) : Upper(code);
  return FromRunes(runes);
}

// A word loses the connector before it and gets a capital; further capitals directly after one are lowered.
std::string CamelCase(Text text) {
  // "http_server" becomes "HttpServer", and "HTTPServer" becomes "Httpserver", because the S still
  // belongs to the run of capitals.
  std::u32string out;
  bool at_start = true;
  bool seen_word = false;
  bool in_capitals = false;
  for (const char32_t code : ToRunes(text)) {
    const Class kind = Classify(code);
    if (kind == Class::kConnector) {
      out += code;
      at_start = true;
    } else if (std::exchange(at_start, false)) {
      // A word can start after an earlier one only if a connector came between, so the rune
      // removed is that connector. Before the first word nothing is removed: "_a" gives "_A", and
      // "a__b" gives "A_B".
      if (std::exchange(seen_word, true)) out.pop_back();
      out += Upper(code);
      in_capitals = kind == Class::kUpper;
    } else {
      in_capitals = in_capitals && kind == Class::kUpper;
      out += in_capitals ? Lower(code) : code;
    }
  }
  return FromRunes(out);
}

// The runes are a view of the string given to SplitIdentifier, which must outlive the words.
struct Word {
  Class kind;
  std::u32string_view runes;
};

// Runs of one class, except that a capital goes with the small letters after it: HTTP, Server.
std::vector<Word> SplitIdentifier(std::u32string_view runes) {
  const auto is = [&](size_t index, Class kind) {
    return index < runes.size() && Classify(runes[index]) == kind;
  };
  std::vector<Word> words;
  for (size_t start = 0, end = 1; start < runes.size(); start = end++) {
    const Class kind = Classify(runes[start]);
    // A capital before a small letter takes the small letters along. Otherwise a run of capitals
    // stops one short of such a capital: in "HTTPServer" it ends at index 4, as the S has an 'e'
    // after it.
    const Class rest = kind == Class::kUpper && is(end, Class::kLower) ? Class::kLower : kind;
    while (is(end, rest) && !(rest == Class::kUpper && is(end + 1, Class::kLower))) ++end;
    words.push_back({kind, runes.substr(start, end - start)});
  }
  return words;
}

// Digits stay with the word before them (bld4_floor) unless small letters follow (http_2xx).
bool BeginsPart(const std::vector<Word>& words, size_t index) {
  const auto is = [&](size_t at, Class kind) { return at < words.size() && words[at].kind == kind; };
  const auto is_mark = [&](size_t at) { return is(at, Class::kConnector) || is(at, Class::kPunctuation); };
  // Next to a connector or punctuation there is a boundary already, so no second one is added.
  if (index == 0 || is_mark(index) || is_mark(index - 1)) return false;
  if (is(index, Class::kLower)) return !is(index - 1, Class::kDigit);
  if (!is(index, Class::kDigit)) return true;
  // Keeps mixed runs together: in "1a2b" the 2 follows a small-letter word that follows a digit,
  // so the text stays whole. In "http2xx" no digit came earlier, which gives "http_2xx".
  const bool continues_number = index >= 2 && is(index - 1, Class::kLower) && is(index - 2, Class::kDigit);
  return is(index + 1, Class::kLower) && !continues_number;
}

std::string JoinLowered(std::string_view text, char32_t connector) {
  const std::u32string runes = ToRunes(text);
  const std::vector<Word> words = SplitIdentifier(runes);
  std::u32string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (BeginsPart(words, i)) out += connector;
    for (const char32_t code : words[i].runes) {
      // Each connector rune is replaced singly, so two spaces become two connectors. Other
      // punctuation stays as it is.
      out += words[i].kind == Class::kConnector ? connector : Lower(code);
    }
  }
  return FromRunes(out);
}

}  // namespace

void AddCaseFunctions(Functions& functions) {
  functions.Add("upper", ToUpper);
  functions.Add("lower", ToLower);
  // `title` starts a word after most ASCII punctuation, `untitle` just after a space: "a-b"
  // becomes "A-B", but "A-B" becomes "a-B".
  functions.Add("title", [](Text text) { return ChangeInitials(text, SeparatesTitleWords, Upper); });
  functions.Add("untitle", [](Text text) { return ChangeInitials(text, IsSpaceRune, Lower); });
  functions.Add("initials", Initials);
  functions.Add("swapcase", SwapCase);
  functions.Add("camelcase", CamelCase);
  functions.Add("snakecase", [](Text text) { return JoinLowered(text, '_'); });
  functions.Add("kebabcase", [](Text text) { return JoinLowered(text, '-'); });
}

}  // namespace quarx::tmpl
