/*
 * Cuts a source text into tokens in one forward pass, alternating between skipping blanks and
 * scanning one token. Token texts and comments are views of the source text, which must therefore
 * outlive them, while decoded values are handed to the source to keep. Skipping blanks also
 * inserts the commas that line ends imply, judged by the last token emitted. A string with
 * interpolations re-enters the scanner for the tokens inside, and its pieces are decoded only once
 * its end has been found.
 */
#include "lib/cue/lexer.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/cue/literal.h"

namespace quarx::cue {
namespace {

using Type = Token::Type;

constexpr std::string_view kLongSymbols[] = {"_|_", "...", "&&", "||", "==", "!=", "<=", ">=", "=~", "!~"};
constexpr std::string_view kShortSymbols = "+-*/&|<>=!?:,.()[]{}";

bool IsNameCharacter(char c) { return IsAlnum(c) || c == '_' || c == '$' || static_cast<uint8_t>(c) >= 0x80; }

// An inserted "," is not in this set, so a run of line ends never yields a second one.
bool CanEndDeclaration(const Token& token) {
  if (token.type != Type::kSymbol) return token.type != Type::kPiece;
  return token.text == "..." || token.text == "_|_" || Contains(")]}?", token.text);
}

class Lexer {
 public:
  explicit Lexer(Source& source) : source_(source), text_(TrimPrefix(source.text(), kByteOrderMark)) {}

  std::vector<Token> Run() {
    if (!IsValidUtf8(text_)) throw Error("illegal UTF-8 encoding");
    while (SkipBlanks()) ScanToken();
    Emit(Type::kEnd, 0);
    return std::move(tokens_);
  }

 private:
  // A stretch of a string literal, which can be decoded only when the closing quotes have been seen.
  struct Piece {
    std::string_view raw;
    // An index and not a pointer, because tokens_ may reallocate while the tokens of an
    // interpolation are added.
    size_t token;
  };

  std::string_view rest() const { return text_.substr(offset_); }
  char Peek(size_t ahead = 0) const { return offset_ + ahead < text_.size() ? text_[offset_ + ahead] : '\0'; }
  Position position() const { return {line_, static_cast<uint32_t>(offset_ - line_start_ + 1)}; }

  void Advance(size_t count) {
    // Stops at the end of the text even if an escape is cut off there, and steps byte by byte so
    // that line feeds inside a token are counted too.
    for (const size_t end = std::min(offset_ + count, text_.size()); offset_ < end;) {
      if (text_[offset_++] != '\n') continue;
      ++line_;
      line_start_ = offset_;
    }
  }

  Token& Emit(Type type, size_t length) {
    // Position and text must be taken before Advance moves on. The pending comment is handed over
    // and cleared, so it belongs to one token only.
    tokens_.push_back({type, position(), rest().substr(0, length), std::exchange(comment_, {})});
    Advance(length);
    return tokens_.back();
  }

  // Skips white space and comments, and tells whether a token follows.
  bool SkipBlanks() {
    const Position start = position();
    bool blank_line = false;
    while (IsSpace(Peek()) || rest().starts_with("//")) {
      if (Peek() == '/') {
        // A comment behind a token on the same line is skipped but not kept for the next token.
        ScanComment(tokens_.empty() || line_ > start.line);
        blank_line = false;
        continue;
      }
      // The second line feed with only white space between makes an empty line, which cuts the
      // comment above it off from the token below.
      if (Peek() == '\n' && std::exchange(blank_line, true)) comment_ = {};
      Advance(1);
    }
    // A line that begins with "," or ":" carries on the declaration above, so no comma is inserted
    // before it.
    const bool continues = Peek() == ',' || Peek() == ':';
    if (line_ > start.line && !continues && !tokens_.empty() && CanEndDeclaration(tokens_.back())) {
      tokens_.push_back({Type::kSymbol, start, ","});
    }
    return offset_ < text_.size();
  }

  void ScanComment(bool on_its_own_line) {
    const std::string_view line = rest().substr(0, rest().find('\n'));
    if (on_its_own_line) comment_ = {comment_.empty() ? line.begin() : comment_.begin(), line.end()};
    Advance(line.size());
  }

  void ScanToken() {
    // The minimum covers a text that ends in "#", where the search finds nothing. The count comes
    // first because "#" may open a string as well as a name: #"a"# against #a.
    const size_t hashes = std::min(rest().find_first_not_of('#'), rest().size());
    if (Peek(hashes) == '"' || Peek(hashes) == '\'') return ScanString(hashes);
    if (IsDigit(Peek()) || (Peek() == '.' && IsDigit(Peek(1)))) return ScanNumber();
    if (Peek() == '@') return ScanAttribute();
    if (hashes > 1) throw SyntaxError("illegal character \"#\"", position());
    // "_|_" begins with a name character and would otherwise be read as the identifier "_".
    if ((IsNameCharacter(Peek()) || Peek() == '#') && !rest().starts_with("_|_")) return ScanIdentifier();
    ScanSymbol();
  }

  void ScanIdentifier() {
    // "#" is not a name character, so it is accepted only here at the front, as in "#A" or "_#A".
    size_t length = rest().starts_with("_#") ? 2 : 1;
    while (IsNameCharacter(Peek(length))) ++length;
    Emit(Type::kIdentifier, length);
  }

  void ScanSymbol() {
    const auto* symbol =
        std::ranges::find_if(kLongSymbols, [&](auto long_one) { return rest().starts_with(long_one); });
    const bool is_long = symbol != std::end(kLongSymbols);
    if (!is_long && !Contains(kShortSymbols, rest().substr(0, 1))) {
      throw SyntaxError("illegal character " + Quote(rest().substr(0, 1)), position());
    }
    Emit(Type::kSymbol, is_long ? symbol->size() : 1);
  }

  void ScanNumber() {
    const bool hexadecimal = Peek(1) == 'x' || Peek(1) == 'X';
    size_t length = 1;
    // Takes in every letter, digit, "_" and point, so that 12ab fails as one malformed number
    // instead of splitting into a number and a name. A sign belongs to it only after a decimal
    // exponent: 1e+3 is one token, but 0x1E+3 is a sum.
    for (;; ++length) {
      const char c = Peek(length);
      const bool after_exponent = !hexadecimal && (Peek(length - 1) == 'e' || Peek(length - 1) == 'E');
      if (!IsAlnum(c) && c != '_' && c != '.' && !(after_exponent && (c == '+' || c == '-'))) break;
    }
    Token& token = Emit(Type::kLiteral, length);
    try {
      token.datum = source_.Keep(ReadNumber(token.text));
    } catch (const Error& error) {
      throw SyntaxError(error.message(), token.position);
    }
  }

  void ScanAttribute() {
    size_t length = 1;
    while (IsNameCharacter(Peek(length))) ++length;
    if (Peek(length) != '(') throw SyntaxError("invalid attribute: expected '('", position());
    bool quoted = false;
    int open = 0;
    // The first round reads the "(" checked above, which raises the count to 1. Parentheses inside
    // double quotes do not count, and a backslash there skips the next character, so an escaped
    // quote does not end the quoted part.
    do {
      if (length >= rest().size()) throw SyntaxError("attribute missing ')'", position());
      const char c = Peek(length++);
      if (c == '"') quoted = !quoted;
      if (quoted && c == '\\') ++length;
      if (!quoted && c == '(') ++open;
      if (!quoted && c == ')') --open;
    } while (open > 0);
    Emit(Type::kAttribute, length);
  }

  void ScanString(size_t hashes) {
    const Position start = position();
    // An interpolation can hold another string, which comes back to this method through ScanToken,
    // so the depth is shared by the whole lexer.
    const NestingGuard guard(depth_, start);
    const char quote = Peek(hashes);
    const bool multiline = Peek(hashes + 1) == quote && Peek(hashes + 2) == quote;
    const std::string closing = std::string(multiline ? 3 : 1, quote) + std::string(hashes, '#');
    Quoting quoting{.kind = quote == '"' ? kString : kBytes, .escape = "\\" + std::string(hashes, '#')};

    std::vector<Piece> pieces;
    // The opening is as long as the closing, with the "#" on the other side. The first token
    // covers the opening quotes; the pieces after an interpolation get tokens with empty text.
    for (size_t opening = closing.size();; opening = 0) {
      Emit(Type::kPiece, opening);
      pieces.push_back({ScanPiece(closing, quoting.escape), tokens_.size() - 1});
      if (!multiline && Contains(pieces.back().raw, "\n")) {
        throw SyntaxError("string literal not terminated", start);
      }
      if (rest().empty()) throw SyntaxError("string literal not terminated", start);
      if (rest().starts_with(closing)) break;
      // Neither the end nor the closing quotes stopped the piece, so an escape and its "(" stand
      // here.
      Advance(quoting.escape.size() + 1);
      ScanInterpolation();
    }
    Advance(closing.size());
    // No token has been emitted since the last piece, so the last token is the one that ends the
    // string.
    tokens_.back().type = Type::kLiteral;
    try {
      multiline ? DecodeLines(pieces, quoting) : Decode(pieces, quoting);
    } catch (const Error& error) {
      throw SyntaxError(error.message(), start);
    }
  }

  // Reads up to the closing quotes, an interpolation or the end of the text.
  std::string_view ScanPiece(std::string_view closing, std::string_view escape) {
    const size_t start = offset_;
    while (!rest().empty() && !rest().starts_with(closing)) {
      const bool escaped = rest().starts_with(escape);
      if (escaped && Peek(escape.size()) == '(') break;
      // The character after an escape is skipped with it, so an escaped quote cannot close the
      // string. Within #"..."# the escape is \#, and a plain backslash is ordinary text.
      Advance(escaped ? escape.size() + 1 : 1);
    }
    return text_.substr(start, offset_ - start);
  }

  void ScanInterpolation() {
    // Counting starts at 1 for the "(" already passed. The matching ")" is emitted as a token, and
    // no blanks are skipped after it, since they belong to the string. Parentheses inside nested
    // strings are consumed by ScanString and never counted.
    for (int open = 1; open > 0;) {
      if (!SkipBlanks()) throw SyntaxError("interpolation not terminated", position());
      if (Peek() == '(') ++open;
      if (Peek() == ')') --open;
      ScanToken();
    }
  }

  void Decode(const std::vector<Piece>& pieces, const Quoting& quoting) {
    for (const Piece& piece : pieces) {
      tokens_[piece.token].datum = source_.Keep({.kind = quoting.kind, .text = ReadText(piece.raw, quoting)});
    }
  }

  // The line feeds after the opening and before the closing quotes are not part of the text.
  void DecodeLines(const std::vector<Piece>& pieces, Quoting quoting) {
    if (!TrimLeft(pieces.front().raw, "\r").starts_with('\n')) {
      throw Error("expected newline after multiline quote");
    }
    // What follows the last line feed must be blank, and becomes the indentation. With two spaces
    // before the closing quotes, the raw text "\n  a\n  " decodes to "\na\n" and ends up as "a".
    const std::string_view lines = TrimRight(pieces.back().raw, " \t");
    if (!lines.ends_with('\n')) throw Error("expected newline before closing quotes");
    quoting.indentation = pieces.back().raw.substr(lines.size());
    Decode(pieces, quoting);
    tokens_[pieces.front().token].datum->text.erase(0, 1);
    std::string& last = tokens_[pieces.back().token].datum->text;
    // The text may not end in a line feed here: that of an empty literal was already erased as the
    // first one, and an escaped one was never decoded.
    if (last.ends_with('\n')) last.pop_back();
  }

  Source& source_;
  std::string_view text_;
  size_t offset_ = 0;
  size_t line_start_ = 0;
  uint32_t line_ = 1;
  int depth_ = 0;
  std::string_view comment_;
  std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> Tokenize(Source& source) { return Lexer(source).Run(); }

}  // namespace quarx::cue
