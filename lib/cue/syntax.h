// The syntax tree. The parser builds it, the resolver ties its identifiers to their declarations, and the
// evaluator only reads it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/cue/cue.h"
#include "lib/cue/datum.h"

namespace quarx::cue {

struct Builtin;
struct Expr;

// How deep expressions, and the values made of them, may nest.
inline constexpr int kMaxNesting = 400;

// Line 0 stands for what is not in the text: filled-in data.
struct Position {
  uint32_t line = 0;
  uint32_t column = 0;
};

// "<message> (line 3:25)".
std::string AtPosition(std::string_view message, Position position);
Error SyntaxError(std::string_view message, Position position);

// Counts one level of a recursive walk over the text, and throws beyond kMaxNesting.
class NestingGuard {
 public:
  NestingGuard(int& depth, Position position);
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  ~NestingGuard() { --depth_; }

 private:
  int& depth_;
};

struct Label {
  enum class Type : uint8_t { kRegular, kDefinition, kHidden, kElement };

  // What a name means without quotes: "#a" is a definition and "_a" is hidden.
  static Label OfIdentifier(std::string_view name);

  bool is_definition() const {
    return type == Type::kDefinition || (type == Type::kHidden && name.starts_with("_#"));
  }
  bool operator==(const Label&) const = default;

  std::string_view name;
  Type type = Type::kRegular;
};

enum class Op : uint8_t {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kDiv,
  kMod,
  kQuo,
  kRem,
  kEqual,
  kNotEqual,
  kLess,
  kLessEqual,
  kGreater,
  kGreaterEqual,
  kMatch,
  kNotMatch,
  kLogicalAnd,
  kLogicalOr,
  kNot,
};

std::string_view Spelling(Op op);

// One member of a struct literal.
struct Declaration {
  enum class Type : uint8_t {
    kField,          // label: value
    kDynamicField,   // (key): value
    kPattern,        // [key]: value
    kEmbedding,      // value
    kComprehension,  // for ... {...}, held in value
    kLet,            // let alias = value
    kEllipsis,       // ...
  };

  Type type = Type::kField;
  Presence presence = Presence::kRegular;
  // A quoted label declares no identifier.
  bool quoted = false;
  Position position;
  Label label;
  Expr* key = nullptr;
  Expr* value = nullptr;
  // The X of `X=label: value`, and of `[X=key]: value`.
  std::string_view alias;
  std::string_view key_alias;
  // The comment lines just above, as written.
  std::string_view comment;
  std::vector<Attribute> attributes;
};

// The comments name the members that each form uses; a, b and c are the operands.
enum class Form : uint8_t {
  kLiteral,           // datum
  kType,              // kinds
  kBottom,            // _|_
  kIdentifier,        // label; the resolver turns it into another form
  kFieldReference,    // the field `label` of the struct `scopes_up`
  kValueReference,    // what the for clause or alias `scopes_up` stands for
  kKeyReference,      // the key of the for clause or pattern `scopes_up`
  kLetReference,      // `bound`, evaluated `scopes_up`
  kDynamicReference,  // the field of the struct `scopes_up` whose name `bound` gives
  kSelector,          // a.label
  kIndex,             // a[b]
  kSlice,             // a[b:c]; b and c may be null
  kCall,              // a(b, ...); the resolver moves a into `builtin`
  kValidator,         // `builtin` with all its arguments but the first
  kLen,               // len(a)
  kClose,             // close(a)
  kAndOfList,         // and(a)
  kOrOfList,          // or(a)
  kUnary,             // op a
  kBound,             // op a, as in >=1
  kBinary,            // a op b
  kConjunction,       // a & b & ...
  kDisjunction,       // a | b | ...
  kDefault,           // *a, as a term of a disjunction
  kInterpolation,     // literal pieces and expressions by turns
  kStruct,            // declarations
  kList,              // [a, b, ...]
  kEllipsis,          // ...a, as the end of a list
  kFor,               // for key_name, label in a, followed by b
  kIf,                // if a, followed by b
  kLet,               // let label = a, followed by b
  kAlias,             // label=a
};

struct Expr {
  bool is_comprehension() const { return form == Form::kFor || form == Form::kIf || form == Form::kLet; }

  Form form = Form::kType;
  Op op = Op::kAdd;
  Kinds kinds = kAnyKind;
  bool parenthesized = false;
  int scopes_up = 0;
  Position position;
  Label label;
  std::string_view key_name;
  const Datum* datum = nullptr;
  const Expr* bound = nullptr;
  const Builtin* builtin = nullptr;
  std::vector<Expr*> operands;
  std::vector<Declaration> declarations;
};

struct Import {
  std::string_view name;
  std::string_view path;
  Position position;
};

// Owns a text and its tree, which points into it.
class Source {
 public:
  explicit Source(std::string_view text) : text_(text) {}
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  std::string_view text() const { return text_; }

  Expr* Make(Form form, Position position, std::vector<Expr*> operands = {});
  Expr* MakeLiteral(const Datum* datum, Position position);
  Datum* Keep(Datum datum) { return &data_.emplace_back(std::move(datum)); }

 private:
  std::string text_;
  std::deque<Expr> exprs_;
  std::deque<Datum> data_;
};

}  // namespace quarx::cue
