/*
 * Cuts a template into tokens, with plain text outside the braces and words, numbers, strings and
 * signs inside. Next chooses between the two by in_action_, which OutsideAction sets at an opening
 * and SkipClose clears at a closing. Both work by shortening rest_ from the front, and tokens are
 * views into the source, which must outlive them. Errors find their line through the position of
 * rest_ in that same text.
 */
#include "lib/tmpl/lexer.h"

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"

namespace quarx::tmpl {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";
constexpr std::string_view kOpen = "{{";
constexpr std::string_view kClose = "}}";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// Bytes from 0x80 on belong to characters outside ASCII, which may thus appear in names without
// being decoded. The cast matters where char is signed.
bool IsWordPart(char c) { return IsAlnum(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80; }

// Expects a text that starts with "{{" or is empty. The blank after the dash is required, as
// "{{-3}}" holds a negative number.
bool OpensTrimming(std::string_view text) { return text.size() > 3 && text[2] == '-' && IsBlank(text[3]); }
bool ClosesTrimming(std::string_view text) {
  return !text.empty() && IsBlank(text[0]) && text.substr(1).starts_with("-}}");
}

// What may follow a word directly. Anything else is an error in Word, so a"b" does not pass as two
// tokens.
bool EndsWord(std::string_view text) {
  return text.empty() || IsBlank(text[0]) || Contains(".,|:()", text.substr(0, 1)) ||
         text.starts_with(kClose);
}

std::string DescribeCharacter(std::string_view text) {
  const Rune rune = DecodeRune(text);
  const std::string code = fmt::format("U+{:04X}", static_cast<uint32_t>(rune.code));
  return IsPrintable(rune.code) ? fmt::format("{} '{}'", code, text.substr(0, rune.size)) : code;
}

}  // namespace

void FailSyntax(const Source& source, const char* place, std::string reason) {
  std::string location = fmt::format("{}:{}", source.name, source.Line(place));
  // Formats the message before both strings are moved into the fault.
  Error error("template: {}: {}", location, reason);
  throw std::move(error).With(SyntaxFault{std::move(location), std::move(reason)});
}

void Lexer::Fail(std::string reason) const { FailSyntax(*source_, rest_.data(), std::move(reason)); }

Token Lexer::Next() {
  if (!in_action_) return OutsideAction();
  bool after_space = false;
  // Stops at the last blank before "-}}", because that blank is part of the closing mark.
  while (!rest_.empty() && IsBlank(rest_[0]) && !ClosesTrimming(rest_)) {
    rest_.remove_prefix(1);
    after_space = true;
  }
  Token token = InsideAction();
  token.after_space = after_space;
  return token;
}

Token Lexer::Take(TokenKind kind, size_t size) {
  const Token token{kind, rest_.substr(0, size)};
  // Goes by the size of the token, not by `size`, which may be npos. OutsideAction relies on this
  // when no "{{" is left.
  rest_.remove_prefix(token.text.size());
  return token;
}

Token Lexer::OutsideAction() {
  while (!rest_.empty()) {
    Token token = Take(TokenKind::kText, rest_.find(kOpen));
    const bool trims = OpensTrimming(rest_);
    if (trims) token.text = TrimRight(token.text, kBlanks);
    // rest_ still stands at the "{{", so the next call finds no text before it and goes on to the
    // opening.
    if (!token.text.empty()) return token;
    token = Take(TokenKind::kOpen, trims ? 4 : 2);
    in_action_ = !rest_.starts_with("/*");
    if (in_action_) return token;
    SkipComment();
  }
  return Take(TokenKind::kEnd, 0);
}

void Lexer::SkipComment() {
  const size_t end = rest_.find("*/", 2);
  if (end == std::string_view::npos) Fail("unclosed comment");
  // Kept so that the error names the line where the comment begins, as rest_ has moved on by then.
  const char* start = rest_.data();
  rest_.remove_prefix(end + 2);
  if (!SkipClose()) FailSyntax(*source_, start, "comment ends before closing delimiter");
}

bool Lexer::SkipClose() {
  if (ClosesTrimming(rest_)) {
    rest_.remove_prefix(4);
    // If only blanks are left, the search gives npos, which min turns into the whole rest.
    rest_.remove_prefix(std::min(rest_.find_first_not_of(kBlanks), rest_.size()));
  } else if (rest_.starts_with(kClose)) {
    rest_.remove_prefix(kClose.size());
  } else {
    return false;
  }
  in_action_ = false;
  return true;
}

Token Lexer::InsideAction() {
  if (rest_.empty()) Fail("unclosed action");
  // The text of the mark is saved before SkipClose moves past it. With trimming, the 2 skips the
  // blank and the dash, leaving "}}".
  if (const std::string_view close = rest_.substr(ClosesTrimming(rest_) ? 2 : 0, 2); SkipClose()) {
    return {TokenKind::kClose, close};
  }
  const char first = rest_[0];
  const char second = rest_.size() > 1 ? rest_[1] : '\0';
  switch (first) {
    case '=': return Take(TokenKind::kAssign, 1);
    case '|': return Take(TokenKind::kPipe, 1);
    case ',': return Take(TokenKind::kComma, 1);
    case '(': return Take(TokenKind::kLeftParen, 1);
    case ')': return Take(TokenKind::kRightParen, 1);
    case '"': return Quoted(TokenKind::kString, "quoted string");
    case '`': return Quoted(TokenKind::kString, "raw quoted string");
    case '\'': return Quoted(TokenKind::kCharacter, "character constant");
    case '$': return Word(TokenKind::kVariable, 1);
    case '.':
      // ".5" is a number, ".name" a field and any other "." a dot. Word starts at 1 as the dot is
      // already known.
      return IsDigit(second) ? Number() : Word(IsWordPart(second) ? TokenKind::kField : TokenKind::kDot, 1);
    case ':':
      if (second != '=') Fail("expected :=");
      return Take(TokenKind::kDeclare, 2);
    default: break;
  }
  if (IsDigit(first) || first == '+' || first == '-') return Number();
  if (IsWordPart(first)) return Word(TokenKind::kIdentifier, 0);
  // `first` is ASCII here, since IsWordPart has taken all higher bytes, so the cast is exact.
  if (!IsPrintable(static_cast<char32_t>(first))) {
    Fail("unrecognized character in action: " + DescribeCharacter(rest_));
  }
  return Take(TokenKind::kOther, 1);
}

Token Lexer::Word(TokenKind kind, size_t start) {
  size_t size = start;
  while (size < rest_.size() && IsWordPart(rest_[size])) ++size;
  if (!EndsWord(rest_.substr(size))) Fail("bad character " + DescribeCharacter(rest_.substr(size)));
  return Take(kind, size);
}

// Finds only how far the number reaches and leaves its value alone. A sign counts at the start and
// in the exponent, so "1+2" gives the tokens "1" and "+2".
Token Lexer::Number() {
  size_t size = 0;
  const auto skip_one = [&](std::string_view characters) {
    const bool found = size < rest_.size() && characters.find(rest_[size]) != std::string_view::npos;
    size += found ? 1 : 0;
    return found;
  };
  const auto skip_all = [&](std::string_view characters) {
    size = std::min(rest_.find_first_not_of(characters, size), rest_.size());
  };
  constexpr std::string_view kDecimal = "0123456789_";
  skip_one("+-");
  // In "0.5" the zero is consumed though no letter follows, and the decimal digits simply go on
  // from there.
  const bool prefixed = skip_one("0") && skip_one("xXoObB");
  const std::string_view digits = prefixed ? "0123456789abcdefABCDEF_" : kDecimal;
  skip_all(digits);
  if (skip_one(".")) skip_all(digits);
  if (skip_one(prefixed ? "pP" : "eE")) {
    skip_one("+-");
    skip_all(kDecimal);
  }
  // Includes the character at fault in the message: "12ab" is reported as "12a".
  if (size < rest_.size() && IsWordPart(rest_[size])) {
    Fail("bad number syntax: " + Quote(rest_.substr(0, size + 1)));
  }
  return Take(TokenKind::kNumber, size);
}

// The token keeps its quotes and escapes as written. Raw strings may span lines and know no
// escapes; the others end in an error at a line break.
Token Lexer::Quoted(TokenKind kind, std::string_view description) {
  const char quote = rest_[0];
  const bool raw = quote == '`';
  for (size_t i = 1; i < rest_.size() && (raw || rest_[i] != '\n'); ++i) {
    if (rest_[i] == quote) return Take(kind, i + 1);
    // Steps over the character after a backslash, so that \" does not end the string.
    if (!raw && rest_[i] == '\\') ++i;
  }
  Fail(fmt::format("unterminated {}", description));
}

}  // namespace quarx::tmpl
