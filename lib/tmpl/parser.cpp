/*
 * Turns template text into definitions by recursive descent with one token of lookahead.
 * ParseBlock collects statements and hands each action to ParseAction, which goes down through
 * pipelines, commands and operands. Control statements and definitions call ParseBlock again for
 * their bodies, and its result tells them what ended it. `variables_`, `in_loop_` and `depth_`
 * carry the scope down and are put back on the way up. A fault throws at once and leaves them as
 * they are, so a Parser is of no use after one.
 */
#include "lib/tmpl/parser.h"

#include <algorithm>
#include <set>

#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/tmpl/lexer.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

using Form = Statement::Form;
using Term = Operand::Term;

// Control statements, definitions and pipelines count together, as each opens a Nesting on
// `depth_`. This bounds the recursion, and with it the stack.
constexpr size_t kMaxNesting = 500;
constexpr const char* kTooDeep = "a template is nested too deeply";

bool IsKeyword(std::string_view word) {
  static constexpr std::string_view kKeywords[] = {"block", "break", "continue", "define",   "else",
                                                   "end",   "if",    "range",    "template", "with"};
  return std::ranges::find(kKeywords, word) != std::end(kKeywords);
}

// Names a token for an error message. A longer text is cut after ten bytes: `verylongname` is
// shown as "verylongna" and three dots.
std::string Describe(const Token& token) {
  constexpr size_t kShown = 10;
  if (token.kind == TokenKind::kEnd) return "EOF";
  if (token.kind == TokenKind::kDot || IsKeyword(token.text)) return fmt::format("<{}>", token.text);
  return Quote(token.text.substr(0, kShown)) + (token.text.size() > kShown ? "..." : "");
}

class Parser {
 public:
  Parser(std::shared_ptr<const Source> source, const Functions& functions)
      : source_(std::move(source)), functions_(functions), lexer_(*source_), token_(lexer_.Next()) {}

  std::vector<Definition> Run() && {
    Block body;
    const Ending ending = ParseBlock(body);
    if (ending != Ending::kEndOfText) {
      Fail(ending == Ending::kEnd ? "unexpected {{end}}" : "unexpected {{else}}");
    }
    // Goes through the same check as the inner definitions, so a filled `define` with the text's
    // own name clashes with a filled text.
    Define(source_->name, std::move(body));
    return std::move(definitions_);
  }

 private:
  enum class Ending { kEndOfText, kEnd, kElse };

  [[noreturn]] void Fail(std::string reason) const {
    // The place is the start of the lookahead token, so a check has to run before that token is
    // consumed if the error is to point at it.
    FailSyntax(*source_, token_.text.data(), std::move(reason));
  }
  [[noreturn]] void Unexpected(std::string_view context) const {
    Fail(fmt::format("unexpected {} in {}", Describe(token_), context));
  }

  Token Advance() {
    // Remembers where the token given away ends; ConsumedSince and the duplicate check in Define
    // rely on it.
    consumed_end_ = token_.text.data() + token_.text.size();
    return std::exchange(token_, lexer_.Next());
  }

  bool Accept(TokenKind kind) {
    if (token_.kind != kind) return false;
    Advance();
    return true;
  }

  bool AcceptWord(std::string_view word) { return token_.text == word && Accept(TokenKind::kIdentifier); }

  void Expect(TokenKind kind, std::string_view context) {
    if (!Accept(kind)) Unexpected(context);
  }

  // The source from `start` to the end of the last consumed token, without the space after it. If
  // nothing was consumed since `start`, the older end lies before it and the maximum makes the
  // view empty.
  std::string_view ConsumedSince(const char* start) const { return {start, std::max(start, consumed_end_)}; }

  // Reads up to and including "{{end}}" or "{{else".
  Ending ParseBlock(Block& block) {
    while (token_.kind != TokenKind::kEnd) {
      if (const Token token = Advance(); token.kind == TokenKind::kText) {
        block.push_back({.form = Form::kText, .text = token.text});
      } else if (AcceptWord("end")) {
        Expect(TokenKind::kClose, "end");
        return Ending::kEnd;
      } else if (AcceptWord("else")) {
        // The rest of the clause stays unread, because ParseElse has yet to tell `{{else}}` from
        // `{{else if ...}}`.
        return Ending::kElse;
      } else if (depth_ == 0 && AcceptWord("define")) {
        // Inside control statements and definitions `depth_` is above 0, so a `define` there falls
        // to ParseAction and fails as a keyword, unless a function has that name.
        const std::string name = Unquoted(ParseTemplateName("define clause"));
        Expect(TokenKind::kClose, "define clause");
        ParseDefinition(name, "define clause");
      } else {
        block.push_back(ParseAction());
      }
    }
    return Ending::kEndOfText;
  }

  Statement ParseAction() {
    if (AcceptWord("if")) return ParseControl(Form::kIf, "if");
    if (AcceptWord("with")) return ParseControl(Form::kWith, "with");
    if (AcceptWord("range")) return ParseControl(Form::kRange, "range");
    if (AcceptWord("break")) return ParseJump(Form::kBreak, "{{break}}");
    if (AcceptWord("continue")) return ParseJump(Form::kContinue, "{{continue}}");
    if (AcceptWord("template")) {
      Statement call{.form = Form::kTemplate, .text = ParseTemplateName("template clause")};
      // `template` may go without a pipeline, whereas `block` below fails without one.
      if (!Accept(TokenKind::kClose)) call.pipeline = ParsePipeline("template clause", TokenKind::kClose);
      return call;
    }
    if (AcceptWord("block")) {
      Statement call{.form = Form::kTemplate, .text = ParseTemplateName("block clause")};
      call.pipeline = ParsePipeline("block clause", TokenKind::kClose);
      // The body up to `{{end}}` becomes a definition of its own, while the call takes its place
      // in the enclosing block.
      ParseDefinition(Unquoted(call.text), "block clause");
      return call;
    }
    return {.form = Form::kAction, .pipeline = ParsePipeline("command", TokenKind::kClose)};
  }

  Statement ParseControl(Form form, std::string_view keyword) {
    const Nesting nesting(depth_, kMaxNesting, kTooDeep);
    // Names declared in the pipeline are visible in both branches, so the list is cut back to this
    // size after the else branch has been read.
    const size_t outer_variables = variables_.size();
    Statement control{.form = form, .pipeline = ParsePipeline(keyword, TokenKind::kClose)};
    // Set after the pipeline and put back before the else branch: a `break` in the `else` of a
    // range belongs to an outer loop, or fails if there is none.
    const bool was_in_loop = std::exchange(in_loop_, in_loop_ || form == Form::kRange);
    const Ending ending = ParseBlock(control.body);
    in_loop_ = was_in_loop;
    if (ending == Ending::kEndOfText) Fail("unexpected EOF");
    if (ending == Ending::kElse) ParseElse(control, keyword);
    variables_.resize(outer_variables);
    return control;
  }

  // "else if" opens a further `if` that shares the "end" of this one; likewise "else with".
  void ParseElse(Statement& control, std::string_view keyword) {
    // The nested ParseControl consumes the shared `{{end}}`, hence the return without looking for
    // another. It runs while the outer one is still open, so each link of a long chain adds to
    // `depth_`. A range has no such form: `{{else range` fails at the Expect below.
    if (control.form != Form::kRange && AcceptWord(keyword)) {
      control.otherwise.push_back(ParseControl(control.form, keyword));
      return;
    }
    Expect(TokenKind::kClose, "else");
    const Ending ending = ParseBlock(control.otherwise);
    if (ending != Ending::kEnd) {
      Fail(ending == Ending::kElse ? "expected end; found {{else}}" : "unexpected EOF");
    }
  }

  Statement ParseJump(Form form, std::string_view spelling) {
    if (!in_loop_) Fail(fmt::format("{} outside {}", spelling, "{{range}}"));
    Expect(TokenKind::kClose, spelling);
    return {.form = form};
  }

  std::string_view ParseTemplateName(std::string_view context) {
    if (token_.kind != TokenKind::kString) Unexpected(context);
    // Called for its check alone, so that a malformed literal fails while it is still the current
    // token. The name is returned with its quotes, as a view into the source.
    Unquoted(token_.text);
    return Advance().text;
  }

  void ParseDefinition(const std::string& name, std::string_view context) {
    const Nesting nesting(depth_, kMaxNesting, kTooDeep);
    // A definition sees neither the variables nor the loops around it, even as a `block` inside a
    // range: it starts with `$` alone, and a `break` cannot leave it.
    auto outer_variables = std::exchange(variables_, {"$"});
    const bool was_in_loop = std::exchange(in_loop_, false);
    Block body;
    const Ending ending = ParseBlock(body);
    if (ending == Ending::kEndOfText) Fail("unexpected EOF");
    if (ending == Ending::kElse) Fail(fmt::format("unexpected {} in {}", "{{else}}", context));
    variables_ = std::move(outer_variables);
    in_loop_ = was_in_loop;
    Define(name, std::move(body));
  }

  void Define(const std::string& name, Block body) {
    Definition definition{source_, name, std::move(body)};
    // Blank definitions stay out of `filled_names_`, so a name may have several blank bodies
    // beside one filled body; a second filled one fails.
    if (!definition.IsBlank() && !filled_names_.insert(name).second) {
      FailSyntax(*source_, consumed_end_, "multiple definition of template " + Quote(name));
    }
    definitions_.push_back(std::move(definition));
  }

  Pipeline ParsePipeline(std::string_view context, TokenKind closing) {
    const Nesting nesting(depth_, kMaxNesting, kTooDeep);
    const char* start = token_.text.data();
    Pipeline pipeline;
    ParseDeclarations(pipeline, context);
    while (token_.kind != closing) {
      if (token_.kind == TokenKind::kClose) Fail("unclosed left paren");
      // Reached when the pipeline is to end with `}}`, since a parenthesized one leaves the loop
      // at its `)`.
      if (token_.kind == TokenKind::kRightParen) Fail("unexpected right paren");
      pipeline.commands.push_back(ParseCommand(context));
      const Operand& first = pipeline.commands.back().operands.front();
      // Such a value cannot take what is piped into it: `1 | 2` fails at stage 2, while `1 | .f`
      // passes because of its field.
      const bool is_plain_value =
          first.term == Term::kConstant || (first.term == Term::kDot && first.fields.empty());
      if (pipeline.commands.size() > 1 && is_plain_value) {
        Fail(fmt::format("non executable command in pipeline stage {}", pipeline.commands.size()));
      }
    }
    if (pipeline.commands.empty()) Fail(fmt::format("missing value for {}", context));
    // Taken before the closing token is consumed, so the text includes the declarations but not
    // the `}}` or `)`.
    pipeline.text = ConsumedSince(start);
    Advance();
    return pipeline;
  }

  // "$x :=", "$x =" and, for a range, "$key, $value :=".
  void ParseDeclarations(Pipeline& pipeline, std::string_view context) {
    while (token_.kind == TokenKind::kVariable) {
      // `lexer_` already stands behind `token_`, so a copy yields the token after it without
      // moving `lexer_`. If that is no operator, `$x` is left to be read as an operand.
      const TokenKind next = Lexer(lexer_).Next().kind;
      if (next != TokenKind::kDeclare && next != TokenKind::kAssign && next != TokenKind::kComma) return;
      pipeline.variables.push_back(token_.text);
      variables_.push_back(Advance().text);
      // Consumes the operator. For `$k, $v := .m` the first round takes `$k` and the comma, the
      // second `$v` and `:=`, and the last operator decides `assigns`.
      pipeline.assigns = Advance().kind == TokenKind::kAssign;
      if (next != TokenKind::kComma) return;
      if (context != "range" || pipeline.variables.size() > 1) {
        Fail(fmt::format("too many declarations in {}", context));
      }
      if (token_.kind != TokenKind::kVariable) Fail("range can only initialize variables");
    }
  }

  bool AtEndOfCommand() const {
    return token_.kind == TokenKind::kClose || token_.kind == TokenKind::kRightParen ||
           token_.kind == TokenKind::kPipe;
  }

  Command ParseCommand(std::string_view context) {
    const char* start = token_.text.data();
    Command command;
    command.operands.push_back(ParseOperand(context));
    while (!AtEndOfCommand()) {
      // Operands that touch are refused. At the end of the text either this check or ParseOperand
      // fails, so the loop cannot run on.
      if (!token_.after_space) Unexpected("operand");
      command.operands.push_back(ParseOperand("operand"));
    }
    // Measured before the pipe is consumed, which keeps the `|` out of the text.
    command.text = ConsumedSince(start);
    Accept(TokenKind::kPipe);
    return command;
  }

  Operand ParseOperand(std::string_view context) {
    const Token first = token_;
    Operand operand = ParseTerm(context);
    // A field that touches the term belongs to its chain, one after a space is an operand of its
    // own: `$x.a` is one operand, `f .a` two.
    while (token_.kind == TokenKind::kField && !token_.after_space) {
      if (operand.term == Term::kConstant || first.kind == TokenKind::kDot) {
        Fail("unexpected . after term " + Quote(first.text));
      }
      operand.fields.push_back(Advance().text.substr(1));
    }
    operand.text = ConsumedSince(first.text.data());
    return operand;
  }

  Operand ParseTerm(std::string_view context) {
    switch (token_.kind) {
      case TokenKind::kDot: Advance(); return {.term = Term::kDot};
      case TokenKind::kField: return {.term = Term::kDot, .fields = {Advance().text.substr(1)}};
      case TokenKind::kVariable:
        if (!Contains(variables_, token_.text)) Fail("undefined variable " + Quote(token_.text));
        return {.term = Term::kVariable, .name = Advance().text};
      case TokenKind::kString: return Constant(Unquoted(token_.text));
      case TokenKind::kNumber: return Constant(Number(token_.text));
      case TokenKind::kCharacter: return Constant(Character(token_.text));
      case TokenKind::kIdentifier: return ParseIdentifier(context);
      case TokenKind::kLeftParen:
        Advance();
        return {.term = Term::kPipeline,
                .pipeline = std::make_unique<Pipeline>(
                    ParsePipeline("parenthesized pipeline", TokenKind::kRightParen))};
      default: Unexpected(context);
    }
  }

  Operand ParseIdentifier(std::string_view context) {
    const std::string_view word = token_.text;
    if (word == "true" || word == "false") return Constant(word == "true");
    if (word == "nil") return Constant(nullptr);
    // Looked up before the keyword test, so a registered function may bear a keyword's name. It
    // cannot replace `true`, `false` or `nil`, which are settled above.
    const Function* function = functions_.Find(word);
    if (function == nullptr && IsKeyword(word)) Unexpected(context);
    if (function == nullptr) Fail(fmt::format("function {} not defined", Quote(word)));
    return {.term = Term::kFunction, .name = Advance().text, .function = function};
  }

  // The value is computed before the call and thus before this Advance, so a bad literal fails
  // while `token_` still points at it.
  Operand Constant(Datum value) {
    Advance();
    return {.term = Term::kConstant, .constant = std::move(value)};
  }

  std::string Unquoted(std::string_view literal) const {
    auto text = Unquote(literal);
    if (!text) Fail("invalid syntax");
    return std::move(*text);
  }

  // A character constant becomes the integer code of its rune: `'a'` is 97.
  Datum Character(std::string_view literal) const {
    const auto text = Unquote(literal);
    if (!text || text->empty()) Fail(fmt::format("malformed character constant: {}", literal));
    return int64_t{DecodeRune(*text).code};
  }

  Datum Number(std::string_view literal) const {
    if (const auto integer = ParseInt(literal, 0)) return *integer;
    const auto real = ParseFloat(literal);
    if (!real) Fail("illegal number syntax: " + Quote(literal));
    // It reads as a real but is written like an integer, so it did not fit: 99999999999999999999
    // fails here instead of losing digits.
    if (literal.find_first_of(".eEpP") == std::string_view::npos) Fail("integer overflow: " + Quote(literal));
    return *real;
  }

  // Shared with each Definition, because the tree holds views into its text. It has to stay
  // declared before `lexer_`, `token_` and `consumed_end_`, whose initializers depend on it.
  std::shared_ptr<const Source> source_;
  const Functions& functions_;
  Lexer lexer_;
  Token token_;
  const char* consumed_end_ = source_->text.data();
  std::vector<std::string_view> variables_{"$"};
  bool in_loop_ = false;
  size_t depth_ = 0;
  std::vector<Definition> definitions_;
  std::set<std::string> filled_names_;
};

}  // namespace

std::vector<Definition> ParseTemplates(std::string name, std::string text, const Functions& functions) {
  return Parser(std::make_shared<const Source>(Source{std::move(name), std::move(text)}), functions).Run();
}

}  // namespace quarx::tmpl
