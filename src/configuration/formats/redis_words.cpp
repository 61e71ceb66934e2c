/*
 * Splits a line into words and writes a word back so that splitting returns it. One Scanner moves
 * along the line, and the readers append what they decode to the word in progress. Quoted readers
 * start just past the opening quote and consume the closing one.
 */
#include "src/configuration/formats/redis_words.h"

#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "src/configuration/formats/scanner.h"

namespace quarx::configuration::formats {
namespace {

// A byte that is not UTF-8 reads as U+FFFD.
void ReadCharacter(Scanner& scanner, std::string& word) {
  const Rune rune = DecodeRune(scanner.rest());
  AppendRune(word, rune.code);
  scanner.Take(rune.size);
}

// Reads what follows a backslash: an escape that Quote writes, or else a character that stands for itself.
void ReadEscape(Scanner& scanner, std::string& word) {
  const char letter = scanner.Peek();
  // The letter and its hex digits: for \x41, three characters are wrapped as "\x41" and decoded
  // together.
  const size_t length = letter == 'x' ? 3 : letter == 'u' ? 5 : letter == 'U' ? 9 : 1;
  const auto meaning = Unquote(fmt::format("\"\\{}\"", scanner.rest().substr(0, length)));
  if (!meaning) return ReadCharacter(scanner, word);
  word += *meaning;
  scanner.Take(length);
}

void ReadDoubleQuoted(Scanner& scanner, std::string& word) {
  while (!scanner.Consume("\"")) {
    const bool escaped = scanner.Consume("\\");
    // Checked after the backslash too, so ReadEscape has a character to read.
    if (scanner.AtEnd()) throw Error("unterminated quotes.");
    escaped ? ReadEscape(scanner, word) : ReadCharacter(scanner, word);
  }
}

void ReadSingleQuoted(Scanner& scanner, std::string& word) {
  while (!scanner.Consume("'")) {
    if (scanner.AtEnd()) throw Error("unterminated single quotes.");
    if (scanner.Consume("\\'")) {
      word += '\'';
    } else if (!scanner.Consume("\\")) {
      ReadCharacter(scanner, word);
    }
  }
}

// A quote that opens inside a word continues it.
std::string ReadWord(Scanner& scanner) {
  const auto at_word_end = [&] { return scanner.AtEnd() || scanner.AtAnyOf(kRedisSeparators); };
  std::string word;
  while (!at_word_end() && !scanner.AtAnyOf("\"'")) ReadCharacter(scanner, word);
  if (scanner.Consume("\"")) {
    ReadDoubleQuoted(scanner, word);
  } else if (scanner.Consume("'")) {
    ReadSingleQuoted(scanner, word);
  }
  // Refuses "ab"c, while ab"c d" is the one word abc d.
  if (!at_word_end()) throw Error("closing quote must be followed by a space or end.");
  return word;
}

}  // namespace

Strings SplitRedisWords(std::string_view line) {
  Scanner scanner("redis", line);
  Strings words;
  // Separators are skipped after each word, so trailing ones add no word, but a leading one gives
  // an empty first word.
  for (; !scanner.AtEnd(); scanner.TakeWhile(kRedisSeparators)) words.push_back(ReadWord(scanner));
  return words;
}

std::string EncodeRedisWord(std::string_view word) {
  using std::string_view_literals::operator""sv;
  // The suffix keeps the length; without it the view would end at the leading NUL.
  constexpr std::string_view kNeedQuotes = "\0\a\b\f\n\r\t\v \"'"sv;
  // Written bare, an empty word would vanish and a byte outside UTF-8 would return as U+FFFD.
  const bool plain =
      !word.empty() && word.find_first_of(kNeedQuotes) == std::string_view::npos && IsValidUtf8(word);
  return plain ? std::string(word) : Quote(word);
}

}  // namespace quarx::configuration::formats
