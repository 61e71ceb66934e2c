// Cuts a template into tokens. Comments and the white space that "{{- " and " -}}" trim never come out.
#pragma once

#include <string>
#include <string_view>

#include "lib/tmpl/syntax.h"

namespace quarx::tmpl {

enum class TokenKind : uint8_t {
  kEnd,
  kText,
  kOpen,
  kClose,
  kIdentifier,
  kVariable,
  kField,
  kDot,
  kNumber,
  kCharacter,
  kString,
  kDeclare,
  kAssign,
  kPipe,
  kComma,
  kLeftParen,
  kRightParen,
  kOther,
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string_view text;
  bool after_space = false;
};

// The kind of the error for a malformed template.
struct SyntaxFault {
  // "name:line".
  std::string location;
  std::string reason;
};

[[noreturn]] void FailSyntax(const Source& source, const char* place, std::string reason);

// A copy is a bookmark, which is how the parser looks ahead.
class Lexer {
 public:
  explicit Lexer(const Source& source) : source_(&source), rest_(source.text) {}

  Token Next();

 private:
  Token OutsideAction();
  Token InsideAction();
  void SkipComment();
  bool SkipClose();
  Token Word(TokenKind kind, size_t start);
  Token Number();
  Token Quoted(TokenKind kind, std::string_view description);
  Token Take(TokenKind kind, size_t size);
  [[noreturn]] void Fail(std::string reason) const;

  const Source* source_;
  std::string_view rest_;
  bool in_action_ = false;
};

}  // namespace quarx::tmpl
