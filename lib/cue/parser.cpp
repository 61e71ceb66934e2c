/*
 * Builds the syntax tree by recursive descent over a token list made in full before parsing
 * starts. The methods share one cursor, next_, which moves forward only, so a choice between two
 * readings is made by peeking or by reinterpreting a finished node, as SetLabel does. Expressions
 * descend from disjunction through conjunction, binary and unary operators to operands, whose
 * brackets lead back to declarations or expressions. Identifiers stay unresolved here. The first
 * error leaves as an exception.
 */
#include "lib/cue/parser.h"

#include <algorithm>
#include <optional>

#include "lib/cue/lexer.h"

namespace quarx::cue {
namespace {

using Type = Token::Type;

// A larger precedence binds tighter: in `a + b * c` the 5 of * beats the 4 of +, which gives a +
// (b * c).
struct BinaryOperator {
  Op op;
  int precedence;
};

// All of them bind tighter than & and |.
constexpr BinaryOperator kBinaryOperators[] = {
    {Op::kLogicalOr, 1}, {Op::kLogicalAnd, 2}, {Op::kEqual, 3},        {Op::kNotEqual, 3}, {Op::kLess, 3},
    {Op::kLessEqual, 3}, {Op::kGreater, 3},    {Op::kGreaterEqual, 3}, {Op::kMatch, 3},    {Op::kNotMatch, 3},
    {Op::kAdd, 4},       {Op::kSubtract, 4},   {Op::kMultiply, 5},     {Op::kDivide, 5},   {Op::kDiv, 5},
    {Op::kMod, 5},       {Op::kQuo, 5},        {Op::kRem, 5},
};

// The form tells what the operator builds. `*` is a default mark here and a multiplication in the
// binary table; whether an operand stands before it decides.
constexpr std::pair<Op, Form> kUnaryOperators[] = {
    {Op::kGreaterEqual, Form::kBound}, {Op::kLessEqual, Form::kBound}, {Op::kMultiply, Form::kDefault},
    {Op::kLess, Form::kBound},         {Op::kGreater, Form::kBound},   {Op::kNotEqual, Form::kBound},
    {Op::kMatch, Form::kBound},        {Op::kNotMatch, Form::kBound},  {Op::kAdd, Form::kUnary},
    {Op::kSubtract, Form::kUnary},     {Op::kNot, Form::kUnary},
};

// Expects the name and its parentheses, the closing one last. For `@go(Name)` open is 3, so the
// name is the 2 characters after the @ and the body the 9 - 3 - 2 = 4 characters inside.
Attribute ReadAttribute(std::string_view text) {
  const size_t open = text.find('(');
  return {std::string(text.substr(1, open - 1)), std::string(text.substr(open + 1, text.size() - open - 2))};
}

// A label is first read as an expression, since only the colon after it tells it from an embedding.
void SetLabel(Declaration& field, Expr* label) {
  // Tested first, so that `(a): 1` takes its name from the value of a, while `a: 1` declares a
  // itself.
  if (label->parenthesized || label->form == Form::kInterpolation) {
    field.type = Declaration::Type::kDynamicField;
    field.key = label;
  } else if (label->form == Form::kIdentifier && label->label.name != "_") {
    field.label = label->label;
  } else if (label->form == Form::kLiteral && label->datum->kind == kString) {
    // The label keeps the regular type whatever its text, so `"#a"` is a plain field and not a
    // definition.
    field.label = {label->datum->text};
    field.quoted = true;
  } else if (label->form == Form::kList && label->operands.size() == 1 &&
             label->operands[0]->form != Form::kEllipsis && !label->operands[0]->is_comprehension()) {
    field.type = Declaration::Type::kPattern;
    field.key = label->operands[0];
    // `[X=string]: T` keeps X as key_alias and string as the key; the alias node itself drops out
    // of the tree.
    if (field.key->form != Form::kAlias) return;
    field.key_alias = field.key->label.name;
    field.key = field.key->operands[0];
  } else {
    // Numbers, a lone `_`, and lists that are empty or hold several elements end up here.
    throw SyntaxError("invalid label", label->position);
  }
}

class Parser {
 public:
  explicit Parser(Source& source) : source_(source), tokens_(Tokenize(source)) {}

  File ParseFile() {
    File file;
    SkipAttributes();
    // Without an identifier after it, `package` is left for the body, where `package: 1` is a
    // field.
    if (At("package") && Peek(1).type == Type::kIdentifier) {
      next_ += 2;
      EndItem("");
    }
    SkipAttributes();
    while (At("import") && !AtColon(1)) ParseImports(file.imports);
    // The body is a struct without braces: the empty closing text makes it run to the end token.
    file.body = ParseDeclarations({1, 1}, "");
    return file;
  }

 private:
  // Looking past the end gives the last token again, so callers need no bounds check. The token
  // list must not be empty.
  const Token& Peek(size_t ahead = 0) const { return tokens_[std::min(next_ + ahead, tokens_.size() - 1)]; }
  Position position() const { return Peek().position; }

  // The empty text stands for the end of the file.
  bool At(std::string_view text, size_t ahead = 0) const {
    // Strings are left out, so that one whose text is `for` or `]` does not pass for a keyword or
    // a bracket.
    const Token& token = Peek(ahead);
    return token.type != Type::kLiteral && token.type != Type::kPiece && token.text == text;
  }

  // The marks of `a?: 1` and `a!: 1` count only with the colon right behind them.
  bool AtColon(size_t ahead = 0) const {
    return At(":", ahead) || ((At("?", ahead) || At("!", ahead)) && At(":", ahead + 1));
  }

  bool AtAlias() const { return Peek().type == Type::kIdentifier && At("=", 1); }

  // Keywords may be labels too.
  bool AtKeyword(std::string_view keyword) const {
    // Before a colon, a comma or an equals sign the word is an ordinary identifier, as in `if: 1`
    // or `[for, x]`.
    return At(keyword) && !AtColon(1) && !At(",", 1) && !At("=", 1);
  }

  bool Accept(std::string_view text) {
    if (!At(text)) return false;
    ++next_;
    return true;
  }

  Error Unexpected(std::string_view wanted) const {
    const std::string_view found = Peek().type == Type::kEnd ? "EOF" : Peek().text;
    return SyntaxError(fmt::format("expected {}, found '{}'", wanted, found), position());
  }

  void Expect(std::string_view text) {
    if (!Accept(text)) throw Unexpected(fmt::format("'{}'", text));
  }

  // A line may end before a closing bracket.
  void ExpectClosing(std::string_view bracket) {
    Accept(",");
    Expect(bracket);
  }

  std::string_view ExpectIdentifier() {
    if (Peek().type != Type::kIdentifier) throw Unexpected("identifier");
    return tokens_[next_++].text;
  }

  // Leaves the closing bracket unread for the caller's loop, which also lets a comma stand before
  // it.
  void EndItem(std::string_view closing) {
    if (!At(closing)) Expect(",");
  }

  // Attributes between declarations are dropped; those after a field's value are kept by
  // ParseField.
  void SkipAttributes() {
    while (Peek().type == Type::kAttribute) {
      ++next_;
      Accept(",");
    }
  }

  void ParseImports(std::vector<Import>& imports) {
    Expect("import");
    if (Accept("(")) {
      while (!Accept(")")) {
        imports.push_back(ParseImport());
        EndItem(")");
      }
    } else {
      imports.push_back(ParseImport());
    }
    EndItem("");
  }

  Import ParseImport() {
    Import import{.position = position()};
    if (Peek().type == Type::kIdentifier) import.name = ExpectIdentifier();
    if (Peek().type != Type::kLiteral || Peek().datum->kind != kString) throw Unexpected("import path");
    import.path = tokens_[next_++].datum->text;
    // `import "list"` is used under the name list, and `import l "list"` under l.
    if (import.name.empty()) import.name = import.path;
    return import;
  }

  // The caller has consumed the opening brace; the closing one is consumed here.
  Expr* ParseDeclarations(Position start, std::string_view closing) {
    Expr* literal = source_.Make(Form::kStruct, start);
    for (SkipAttributes(); !Accept(closing); SkipAttributes()) {
      literal->declarations.push_back(ParseDeclaration());
      EndItem(closing);
    }
    return literal;
  }

  Declaration ParseDeclaration() {
    // Taken before anything is consumed, since both belong to the first token of the declaration.
    Declaration declaration{.position = position(), .comment = Peek().comment};
    if (Accept("...")) {
      Accept("_");
      declaration.type = Declaration::Type::kEllipsis;
    } else if (AtKeyword("for") || AtKeyword("if")) {
      declaration.type = Declaration::Type::kComprehension;
      declaration.value = ParseClauses();
    } else if (AtKeyword("let")) {
      ++next_;
      declaration.type = Declaration::Type::kLet;
      declaration.alias = ExpectIdentifier();
      Expect("=");
      declaration.value = ParseExpression();
    } else if (Expr* first = ParseAliased(); AtColon()) {
      ParseField(declaration, first);
    } else {
      declaration.type = Declaration::Type::kEmbedding;
      declaration.value = first;
    }
    return declaration;
  }

  void ParseField(Declaration& field, Expr* label) {
    // `a: b: c: 1` recurses through ParseInnerField once for each further label, without going
    // deeper into expressions, so it needs its own count.
    const NestingGuard guard(depth_, position());
    if (label->form == Form::kAlias) {
      field.alias = label->label.name;
      label = label->operands[0];
    }
    SetLabel(field, label);
    // Callers have checked AtColon, so at most one of the two marks is present.
    if (Accept("?")) field.presence = Presence::kOptional;
    if (Accept("!")) field.presence = Presence::kRequired;
    Expect(":");
    field.value = ParseAliased();
    // Returning here leaves the attributes to the innermost field: in `a: b: 1 @x()` they belong
    // to b.
    if (AtColon()) return ParseInnerField(field);
    while (Peek().type == Type::kAttribute) field.attributes.push_back(ReadAttribute(tokens_[next_++].text));
  }

  // In `a: b: c`, what was read as the value of a is the label of b, which also gets the comment.
  void ParseInnerField(Declaration& outer) {
    Expr* label = outer.value;
    Declaration inner{.position = label->position};
    // Before a pattern, as in `a: [string]: int`, the comment stays with a. Otherwise it moves, so
    // that only one of the two fields carries it.
    if (label->form != Form::kList) inner.comment = std::exchange(outer.comment, {});
    ParseField(inner, label);
    outer.value = source_.Make(Form::kStruct, inner.position);
    outer.value->declarations.push_back(std::move(inner));
  }

  // The clauses of a comprehension, each holding the next, and the last holding the struct.
  Expr* ParseClauses() {
    const NestingGuard guard(depth_, position());
    if (At("{")) return ParseOperand();
    // kIf is provisional; a for or let clause replaces it below.
    Expr* clause = source_.Make(Form::kIf, position());
    if (Accept("for")) {
      clause->form = Form::kFor;
      clause->label.name = ExpectIdentifier();
      // In `for k, v in m` the first name turns out to be the key only at the comma: k moves from
      // label to key_name and v takes its place.
      if (Accept(",")) clause->key_name = std::exchange(clause->label.name, ExpectIdentifier());
      Expect("in");
    } else if (Accept("let")) {
      // Reached only after another clause, because declarations and lists enter ParseClauses on
      // `for` or `if` alone.
      clause->form = Form::kLet;
      clause->label.name = ExpectIdentifier();
      Expect("=");
    } else if (!Accept("if")) {
      throw Unexpected("'{'");
    }
    clause->operands.push_back(ParseExpression());
    Accept(",");
    clause->operands.push_back(ParseClauses());
    return clause;
  }

  // The value is a plain expression, so aliases do not chain as `X=Y=1`.
  Expr* ParseAliased() {
    if (!AtAlias()) return ParseExpression();
    Expr* alias = source_.Make(Form::kAlias, position());
    alias->label.name = ExpectIdentifier();
    Expect("=");
    alias->operands.push_back(ParseExpression());
    return alias;
  }

  // The loosest operator comes first: `1 | 2 & 3` reads as 1 | (2 & 3).
  Expr* ParseExpression() { return ParseChain(Form::kDisjunction, "|", &Parser::ParseConjunction); }
  Expr* ParseConjunction() { return ParseChain(Form::kConjunction, "&", &Parser::ParseOperation); }
  Expr* ParseOperation() { return ParseBinary(1); }

  // One node holds all the terms, so that an enumeration of any length is shallow.
  Expr* ParseChain(Form form, std::string_view symbol, Expr* (Parser::*parse_term)()) {
    Expr* first = (this->*parse_term)();
    // A single term is returned bare, so a chain node has at least two operands.
    if (!At(symbol)) return first;
    Expr* chain = source_.Make(form, first->position, {first});
    while (Accept(symbol)) chain->operands.push_back((this->*parse_term)());
    return chain;
  }

  // Precedence climbing. In `1 + 2 * 3 - 4` the right side of + is read with a lowest precedence
  // of 5, which takes in 2 * 3 but stops at -. The loop then goes on with 1 + (2 * 3) as its left
  // side.
  Expr* ParseBinary(int lowest_precedence) {
    Expr* left = ParseUnary();
    for (;;) {
      const auto* found =
          std::ranges::find(kBinaryOperators, Peek().text, [](auto entry) { return Spelling(entry.op); });
      if (found == std::end(kBinaryOperators) || found->precedence < lowest_precedence) return left;
      ++next_;
      // The + 1 keeps operators of equal precedence out of the right side, so `a - b - c` groups
      // as (a - b) - c.
      left = source_.Make(Form::kBinary, left->position, {left, ParseBinary(found->precedence + 1)});
      left->op = found->op;
    }
  }

  Expr* ParseUnary() {
    const Position start = position();
    // Nested brackets, structs and lists come back through here for their contents, so this one
    // guard limits them too.
    const NestingGuard guard(depth_, start);
    const auto* found =
        std::ranges::find(kUnaryOperators, Peek().text, [](auto entry) { return Spelling(entry.first); });
    if (found == std::end(kUnaryOperators)) return ParsePrimary();
    ++next_;
    // The operand may be unary again: `>=-1` is a bound over a negation. Binary operators stay
    // outside, so `-1 + 2` is (-1) + 2.
    Expr* unary = source_.Make(found->second, start, {ParseUnary()});
    unary->op = found->first;
    return unary;
  }

  Expr* ParsePrimary() {
    // Each suffix wraps all that came before it: `a.b[0](c)` is a call of an index into a
    // selector.
    for (Expr* primary = ParseOperand();;) {
      if (Accept(".")) {
        primary = ParseSelector(primary);
      } else if (Accept("[")) {
        primary = ParseIndex(primary);
      } else if (Accept("(")) {
        primary = ParseCall(primary);
      } else {
        return primary;
      }
    }
  }

  Expr* ParseSelector(Expr* subject) {
    Expr* selector = source_.Make(Form::kSelector, subject->position, {subject});
    const bool quoted = Peek().type == Type::kLiteral && Peek().datum->kind == kString;
    selector->label = quoted ? Label{tokens_[next_++].datum->text} : Label::OfIdentifier(ExpectIdentifier());
    return selector;
  }

  Expr* ParseIndex(Expr* subject) {
    // A missing bound is stored as null to keep the positions: `a[:3]` holds a, null, 3 and
    // `a[1:]` holds a, 1, null.
    Expr* index =
        source_.Make(Form::kIndex, subject->position, {subject, At(":") ? nullptr : ParseExpression()});
    if (Accept(":")) {
      index->form = Form::kSlice;
      index->operands.push_back(At("]") ? nullptr : ParseExpression());
    }
    ExpectClosing("]");
    return index;
  }

  Expr* ParseCall(Expr* function) {
    // The function is operand 0 and the arguments follow; the resolver relies on that.
    Expr* call = source_.Make(Form::kCall, function->position, {function});
    while (!Accept(")")) {
      call->operands.push_back(ParseExpression());
      EndItem(")");
    }
    return call;
  }

  Expr* ParseOperand() {
    const Position start = position();
    if (Peek().type == Type::kLiteral) return TakeLiteral();
    if (Peek().type == Type::kPiece) return ParseInterpolation();
    if (Peek().type == Type::kIdentifier) {
      Expr* identifier = source_.Make(Form::kIdentifier, start);
      identifier->label = Label::OfIdentifier(ExpectIdentifier());
      return identifier;
    }
    if (Accept("{")) return ParseDeclarations(start, "}");
    if (Accept("[")) return ParseList(start);
    if (Accept("_|_")) return source_.Make(Form::kBottom, start);
    if (!Accept("(")) throw Unexpected("operand");
    Expr* inner = ParseExpression();
    // Parentheses make no node of their own; the flag on the inner one is what lets SetLabel see
    // them.
    inner->parenthesized = true;
    ExpectClosing(")");
    return inner;
  }

  Expr* TakeLiteral() {
    const Token& token = tokens_[next_++];
    return source_.MakeLiteral(token.datum, token.position);
  }

  // Literals and expressions alternate, with a literal at both ends: `"a\(x)b\(y)c"` gives the
  // five operands a, x, b, y, c.
  Expr* ParseInterpolation() {
    Expr* interpolation = source_.Make(Form::kInterpolation, position());
    while (Peek().type == Type::kPiece) {
      interpolation->operands.push_back(TakeLiteral());
      interpolation->operands.push_back(ParseExpression());
      ExpectClosing(")");
    }
    if (Peek().type != Type::kLiteral) throw Unexpected("the end of the string");
    interpolation->operands.push_back(TakeLiteral());
    return interpolation;
  }

  Expr* ParseList(Position start) {
    Expr* list = source_.Make(Form::kList, start);
    // Stopping at `...` makes it the last element, as only the closing bracket may follow it.
    while (!At("]") && !At("...")) {
      list->operands.push_back(AtKeyword("for") || AtKeyword("if") ? ParseClauses() : ParseAliased());
      EndItem("]");
    }
    if (const Position dots = position(); Accept("...")) {
      // A bare `...` gets a type node with the default kinds, which admit anything.
      Expr* type = At("]") || At(",") ? source_.Make(Form::kType, dots) : ParseExpression();
      list->operands.push_back(source_.Make(Form::kEllipsis, dots, {type}));
    }
    ExpectClosing("]");
    return list;
  }

  Source& source_;
  std::vector<Token> tokens_;
  // May run past the last token once the end has been accepted; Peek clamps it.
  size_t next_ = 0;
  // Shared by the guards of fields, clauses and unary expressions, so mixed nesting adds up.
  int depth_ = 0;
};

}  // namespace

// The parser and its tokens end here, but the nodes belong to source, which must outlive the
// returned File.
File Parse(Source& source) { return Parser(source).ParseFile(); }

}  // namespace quarx::cue
