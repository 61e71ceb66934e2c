/*
 * Walks the tree once and rewrites its nodes in place. Visit dispatches on the form, and scopes_
 * holds the names visible at that point, pushed and popped around each subtree. An identifier is
 * looked up from the innermost scope outwards and then among the predeclared types; calls and
 * selectors are tied to builtins and their arguments counted. An error may leave the tree partly
 * rewritten.
 */
#include "lib/cue/resolver.h"

#include <algorithm>
#include <unordered_map>

#include "lib/base/format.h"
#include "lib/cue/builtins.h"
#include "lib/cue/predeclared.h"

namespace quarx::cue {
namespace {

// The functions whose argument need not be concrete.
constexpr std::pair<std::string_view, Form> kSpecialCalls[] = {
    {"len", Form::kLen}, {"close", Form::kClose}, {"and", Form::kAndOfList}, {"or", Form::kOrOfList}};

// What an identifier turns into: the three members are copied over those of its node.
struct Binding {
  Form form;
  Label label;
  // Set for let and dynamic references only, whose target is an expression rather than a fixed
  // label.
  const Expr* bound = nullptr;
};

using Scope = std::unordered_map<std::string_view, Binding>;

// Collects the names before anything in the struct is visited, so a field may refer to one
// declared further down.
Scope ScopeOf(const Expr& literal) {
  Scope scope;
  for (const Declaration& declaration : literal.declarations) {
    const bool is_field = declaration.type == Declaration::Type::kField;
    if (is_field && !declaration.quoted) {
      // Assignment rather than emplace, since a field may be declared repeatedly, as in `a: int`
      // and `a: 1`.
      scope[declaration.label.name] = {Form::kFieldReference, declaration.label};
    }
    // The names of a pattern are visible only in its value, so VisitStruct gives them a scope of
    // their own.
    if (declaration.alias.empty() || declaration.type == Declaration::Type::kPattern) continue;
    // The alias leads to the real label: with `X="a-b": 1`, X refers to the field a-b, which no
    // identifier could name.
    Binding binding{Form::kFieldReference, declaration.label};
    if (declaration.type == Declaration::Type::kLet) binding = {Form::kLetReference, {}, declaration.value};
    if (declaration.type == Declaration::Type::kDynamicField) {
      binding = {Form::kDynamicReference, {}, declaration.key};
    }
    // Unlike a field, an alias must be new: emplace fails when the name is already in the scope.
    if (!scope.emplace(declaration.alias, binding).second) {
      throw SyntaxError(fmt::format("{} redeclared in this scope", declaration.alias), declaration.position);
    }
  }
  return scope;
}

// A name that was not given is empty and cannot be reached, because an identifier has at least one
// character.
Scope KeyAndValue(std::string_view key, std::string_view value) {
  return {{key, {Form::kKeyReference}}, {value, {Form::kValueReference}}};
}

class Resolver {
 public:
  Resolver(const File& file, Source& source) : imports_(file.imports), source_(source) {}

  void Visit(Expr& expr) {
    // The parser's own count is not enough: it reads `a + b + c` in a loop, but the tree grows one
    // level deeper with each operator.
    const NestingGuard guard(depth_, expr.position);
    switch (expr.form) {
      case Form::kIdentifier: return VisitIdentifier(expr);
      case Form::kSelector: return VisitSelector(expr);
      case Form::kCall: return VisitCall(expr);
      case Form::kStruct: return VisitStruct(expr);
      // Marks that are direct terms of a disjunction are stepped over below, so `*1 | 2` passes,
      // while a lone `*1` or a doubled `**1 | 2` gets here.
      case Form::kDefault: throw SyntaxError("preference mark not allowed at this position", expr.position);
      case Form::kDisjunction:
        for (Expr* term : expr.operands) Visit(term->form == Form::kDefault ? *term->operands[0] : *term);
        return;
      case Form::kFor:
        // Visited outside the new scope, so in `for x in x` the second x is an outer one.
        Visit(*expr.operands[0]);
        return VisitIn(KeyAndValue(expr.key_name, expr.label.name), *expr.operands[1]);
      case Form::kLet:
        Visit(*expr.operands[0]);
        return VisitIn(KeyAndValue({}, expr.label.name), *expr.operands[1]);
      case Form::kAlias: return VisitIn(KeyAndValue({}, expr.label.name), *expr.operands[0]);
      default: return VisitOperands(expr);
    }
  }

 private:
  void VisitOperands(Expr& expr) {
    for (Expr* operand : expr.operands) {
      // Null stands for an omitted slice bound.
      if (operand != nullptr) Visit(*operand);
    }
  }

  void VisitIn(Scope scope, Expr& expr) {
    scopes_.push_back(std::move(scope));
    Visit(expr);
    scopes_.pop_back();
  }

  void VisitStruct(Expr& literal) {
    scopes_.push_back(ScopeOf(literal));
    for (Declaration& declaration : literal.declarations) {
      if (declaration.key != nullptr) Visit(*declaration.key);
      if (declaration.type == Declaration::Type::kPattern) {
        // The scope is pushed even when the pattern names nothing, to keep scopes_up in step. In
        // `[X=string]: {name: X}` the lookup passes the inner struct and finds X at scopes_up 1.
        VisitIn(KeyAndValue(declaration.key_alias, declaration.alias), *declaration.value);
      } else if (declaration.value != nullptr) {
        Visit(*declaration.value);
      }
    }
    scopes_.pop_back();
  }

  // The name of an identifier that no scope declares; empty for anything else.
  std::string_view FreeName(const Expr& expr) const {
    const auto declares = [&](const Scope& scope) { return scope.contains(expr.label.name); };
    return expr.form != Form::kIdentifier || std::ranges::any_of(scopes_, declares) ? "" : expr.label.name;
  }

  void VisitIdentifier(Expr& expr) {
    const std::string_view name = expr.label.name;
    // Decided before the scopes, so a field called true does not hide the constant.
    if (name == "true" || name == "false" || name == "null") {
      expr.form = Form::kLiteral;
      expr.datum = source_.Keep(name == "null" ? Datum{} : Datum::Bool(name == "true"));
      return;
    }
    // `_` skips the scopes and goes straight to the predeclared types. For other names scopes_up
    // counts the scopes passed without a match.
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend() && name != "_"; ++scope, ++expr.scopes_up) {
      const auto found = scope->find(name);
      if (found == scope->end()) continue;
      expr.form = found->second.form;
      expr.label = found->second.label;
      expr.bound = found->second.bound;
      return;
    }
    // The prefix reaches a type that a field hides: in `int: __int` the value is the predeclared
    // int.
    const PredeclaredType* type = FindPredeclaredType(TrimPrefix(name, "__"));
    if (type == nullptr) throw SyntaxError(fmt::format("reference {} not found", Quote(name)), expr.position);
    SpellOut(*type, expr);
  }

  // Turns a limited type into a conjunction: uint8 becomes int & >=0 & <=255, and uint, with no
  // upper limit, int & >=0.
  void SpellOut(const PredeclaredType& type, Expr& expr) {
    expr.form = Form::kType;
    expr.kinds = type.kinds;
    if (type.lowest.empty()) return;
    expr.operands.push_back(source_.Make(Form::kType, expr.position));
    expr.operands[0]->kinds = type.kinds;
    expr.form = Form::kConjunction;
    for (const auto& [op, digits] :
         {std::pair(Op::kGreaterEqual, type.lowest), {Op::kLessEqual, type.highest}}) {
      if (digits.empty()) continue;
      // The parse result is used unchecked, which relies on the digits coming from the constant
      // table.
      const Datum* limit =
          source_.Keep({.kind = type.kinds == kInt ? kInt : kFloat, .number = *Number::Parse(digits)});
      expr.operands.push_back(
          source_.Make(Form::kBound, expr.position, {source_.MakeLiteral(limit, expr.position)}));
      expr.operands.back()->op = op;
    }
  }

  // "list.Sort" for `list.Sort`, or empty when the expression has another shape.
  std::string ImportedName(const Expr& expr) const {
    if (expr.form != Form::kSelector) return "";
    // FreeName is empty for a name that a scope declares, so a field called list hides the import.
    // The result uses the path, so after `import l "list"`, `l.Sort` gives "list.Sort".
    const std::string_view package = FreeName(*expr.operands[0]);
    const Import* import = package.empty() ? nullptr : FindByName(imports_, package);
    if (import == nullptr) return "";
    return fmt::format("{}.{}", import->path, expr.label.name);
  }

  // What `package.Name` names, or null when the expression has another shape.
  const Builtin* ImportedBy(const Expr& expr) const {
    const std::string name = ImportedName(expr);
    if (name.empty()) return nullptr;
    const Builtin* builtin = FindBuiltin(name);
    // Null means that this is no import at all; an unknown member of an imported package is an
    // error.
    if (builtin == nullptr) {
      throw SyntaxError(fmt::format("builtin {} is not supported", name), expr.position);
    }
    return builtin;
  }

  // A constant, and a validator without arguments, are written without parentheses.
  void VisitSelector(Expr& expr) {
    // Must come before the operands are visited, since a package name is not in the scopes and
    // would be reported as not found.
    expr.builtin = ImportedBy(expr);
    if (expr.builtin == nullptr) return VisitOperands(expr);
    // Becomes a call without operands, which the count below accepts for a builtin without
    // parameters or a validator with one.
    expr.form = Form::kCall;
    expr.operands.clear();
    CheckArguments(expr);
  }

  void VisitCall(Expr& call) {
    const Expr& function = *call.operands[0];
    // Only the pointer goes; the node stays alive in the Source, so the reference remains valid.
    // Removing it also keeps a name such as len from being visited as an identifier.
    call.operands.erase(call.operands.begin());
    // Has to run before the arguments are visited, as it removes the comparator, which is not a
    // value.
    if (const Builtin* ordered = TakeOrder(function, call)) {
      VisitOperands(call);
      call.builtin = ordered;
      return CheckArguments(call);
    }
    VisitOperands(call);
    const std::string_view name = TrimPrefix(FreeName(function), "__");
    for (const auto& [special, form] : kSpecialCalls) {
      if (name != special) continue;
      if (call.operands.size() != 1) {
        throw SyntaxError(fmt::format("{} takes one argument", name), call.position);
      }
      call.form = form;
      return;
    }
    // The name is empty when a scope declares it or when the function is no identifier, which
    // leaves a package member as the only choice.
    call.builtin = name.empty() ? ImportedBy(function) : FindBuiltin(name);
    if (call.builtin == nullptr) {
      throw SyntaxError(fmt::format("cannot call {}: no such function", Quote(function.label.name)),
                        call.position);
    }
    CheckArguments(call);
  }

  // list.Sort and list.IsSorted take their comparator as the last argument, and know only the two of the
  // package; those are not values that can be used elsewhere.
  const Builtin* TakeOrder(const Expr& function, Expr& call) const {
    const std::string name = ImportedName(function);
    if (name != "list.Sort" && name != "list.IsSorted") return nullptr;
    // IsSorted may come with the comparator alone, which leaves the list to be supplied later as
    // the value to validate.
    const size_t wanted = name == "list.Sort" ? 2 : 1;
    if (call.operands.size() < wanted || call.operands.size() > 2) {
      throw SyntaxError(fmt::format("wrong number of arguments in call to {} (have {}, want 2)", name,
                                    call.operands.size()),
                        call.position);
    }
    const Builtin* ordered = FindOrderedBuiltin(name, ImportedName(*call.operands.back()));
    if (ordered == nullptr) {
      throw SyntaxError(fmt::format("{} with a comparator other than list.Ascending or list.Descending "
                                    "is not supported",
                                    name),
                        call.operands.back()->position);
    }
    call.operands.pop_back();
    return ordered;
  }

  static void CheckArguments(Expr& call) {
    const Builtin& builtin = *call.builtin;
    const size_t wanted = builtin.parameters.size();
    // One argument short makes a validator: with two parameters, one operand gives kValidator and
    // two give a plain call.
    if (builtin.role == Builtin::kValidator && call.operands.size() + 1 == wanted) {
      call.form = Form::kValidator;
    } else if (call.operands.size() != wanted) {
      throw SyntaxError(fmt::format("wrong number of arguments in call to {} (have {}, want {})",
                                    builtin.name, call.operands.size(), wanted),
                        call.position);
    }
  }

  const std::vector<Import>& imports_;
  Source& source_;
  // The innermost scope is at the back.
  std::vector<Scope> scopes_;
  int depth_ = 0;
};

}  // namespace

void Resolve(const File& file, Source& source) {
  for (const Import& import : file.imports) {
    // Imports are checked before the walk, so an unsupported one fails even if nothing uses it.
    if (IsBuiltinPackage(import.path)) continue;
    throw SyntaxError(fmt::format("package {} is not supported", Quote(import.path)), import.position);
  }
  Resolver(file, source).Visit(*file.body);
}

}  // namespace quarx::cue
