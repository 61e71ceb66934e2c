#pragma once

#include <string_view>
#include <vector>

#include "lib/cue/syntax.h"

namespace quarx::cue {

struct Token {
  enum class Type : uint8_t {
    kIdentifier,
    // An operator or punctuation. The end of a line that could end a declaration reads as ",".
    kSymbol,
    kLiteral,
    // The piece of a string before an interpolation. The tokens of the expression follow, then ")", and
    // then another such piece or the kLiteral that ends the string.
    kPiece,
    kAttribute,
    kEnd,
  };

  Type type;
  Position position;
  std::string_view text;
  // The comment lines just above the token, as written.
  std::string_view comment;
  Datum* datum = nullptr;
};

// The last token is kEnd. Throws on a malformed token.
std::vector<Token> Tokenize(Source& source);

}  // namespace quarx::cue
