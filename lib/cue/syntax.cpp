/*
 * Builds the tree's nodes and labels, spells operators, and makes the errors that carry a
 * position.
 */
#include "lib/cue/syntax.h"

namespace quarx::cue {

std::string AtPosition(std::string_view message, Position position) {
  if (position.line == 0) return std::string(message);
  return fmt::format("{} (line {}:{})", message, position.line, position.column);
}

Error SyntaxError(std::string_view message, Position position) {
  return Error(AtPosition(message, position));
}

NestingGuard::NestingGuard(int& depth, Position position) : depth_(depth) {
  // Checked before counting: a throwing constructor gets no destructor call, so a raised depth
  // would stay raised.
  if (depth_ >= kMaxNesting) throw SyntaxError("expression is nested too deeply", position);
  ++depth_;
}

Label Label::OfIdentifier(std::string_view name) {
  // `_#a` comes out as hidden; is_definition looks at its name to tell it is a definition as well.
  if (name.starts_with('#')) return {name, Type::kDefinition};
  return {name, name.starts_with('_') ? Type::kHidden : Type::kRegular};
}

std::string_view Spelling(Op op) {
  // Indexed by the value of Op, so both lists must keep the same order.
  static constexpr std::string_view kSpellings[] = {"+",   "-",  "*",  "/",  "div", "mod", "quo",
                                                    "rem", "==", "!=", "<",  "<=",  ">",   ">=",
                                                    "=~",  "!~", "&&", "||", "!"};
  return kSpellings[static_cast<size_t>(op)];
}

Expr* Source::Make(Form form, Position position, std::vector<Expr*> operands) {
  // Growing a deque at its end moves no element, so earlier node pointers stay valid.
  return &exprs_.emplace_back(Expr{.form = form, .position = position, .operands = std::move(operands)});
}

Expr* Source::MakeLiteral(const Datum* datum, Position position) {
  Expr* literal = Make(Form::kLiteral, position);
  literal->datum = datum;
  return literal;
}

}  // namespace quarx::cue
