/*
 * Turns calls on a Node into work on vertices that live in one Context, which the nodes of a text
 * share. Compile parses and resolves the text and wraps its body in a root vertex; evaluation
 * waits until a call asks for members, kinds or values. Searches step through Holder, so they look
 * inside the default where there is one. Filling never alters a vertex but builds a substitute
 * from its conjuncts and one more. Asking for the operator or the attributes reads the conjuncts
 * as written, without evaluation.
 */
#include "lib/cue/cue.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/cue/evaluate.h"
#include "lib/cue/expression.h"
#include "lib/cue/openapi.h"
#include "lib/cue/resolver.h"
#include "lib/cue/validation.h"

namespace quarx::cue {
namespace {

// Where the members of a vertex are: in its default, or else in what its alternatives share.
Vertex& Holder(Context& context, Vertex& vertex) {
  Evaluate(context, vertex);
  Vertex* preferred = vertex.Preferred();
  return preferred != nullptr ? *preferred : vertex;
}

// The name is tried as an identifier first and as a plain label second, so the identifier wins
// where both exist. An optional field counts as absent, a required one does not.
Vertex* FindField(Context& context, Vertex& vertex, std::string_view name) {
  const Vertex& holder = Holder(context, vertex);
  Vertex* field = holder.FindField(Label::OfIdentifier(name));
  if (field == nullptr) field = holder.FindField({name});
  return field != nullptr && field->presence != Presence::kOptional ? field : nullptr;
}

Vertex& LookupField(Context& context, Vertex& vertex, std::string_view name) {
  if (Vertex* field = FindField(context, vertex, name)) return *field;
  // A vertex in error may lack the field because of that error, so its own problem is reported
  // before a missing field.
  if (vertex.problem != nullptr) throw Explain(*vertex.problem);
  throw Error("{}field not found: {}", vertex.parent != nullptr ? vertex.Path() + ": " : "", name);
}

// The vertex itself counts, not just its ancestors.
bool IsInDefinition(const Vertex* vertex) {
  while (vertex != nullptr && !vertex->label.is_definition()) vertex = vertex->parent;
  return vertex != nullptr;
}

// The struct literal `a: b: value` for the path a, b.
Conjunct Nest(Context& context, std::span<const std::string_view> path, const Datum& value) {
  // With no path there is no struct to build, and the datum itself becomes the conjunct.
  if (path.empty()) return {.datum = &value};
  Expr* inner = context.source().MakeLiteral(&value, {});
  // Built from the inside out: for a, b the first round makes {b: value} and the second {a: {b:
  // value}}. The exchange hands over the struct so far as the field's value and makes the new one
  // current.
  for (auto key = path.rbegin(); key != path.rend(); ++key) {
    // The expression outlives the call, so its label must view text held by the context and not
    // the caller's path.
    const std::string_view name = context.Keep(Datum::String(*key)).text;
    const Label label = name.starts_with('#') ? Label::OfIdentifier(name) : Label{name};
    Expr* outer = context.source().Make(Form::kStruct, {});
    outer->declarations.push_back({.label = label, .value = std::exchange(inner, outer)});
  }
  return {.expr = inner};
}

Datum ExportDatum(Context& context, Vertex& vertex) {
  // Validation comes first because it gathers the problems into one error, while Concrete stops at
  // the first that it meets.
  Validate(context, vertex, Check::kConcrete);
  return Concrete(context, vertex);
}

}  // namespace

Node Compile(std::string_view text) {
  auto context = std::make_shared<Context>(text);
  const File file = Parse(context->source());
  Resolve(file, context->source());
  Vertex& root = context->NewVertex({{.expr = file.body}});
  return {std::move(context), &root};
}

// An empty path gives the node itself. The search ends at the first name that is not found.
std::optional<Node> Node::Find(const data::Path& path) const {
  Vertex* vertex = vertex_;
  for (const std::string_view name : path.keys()) {
    vertex = FindField(*context_, *vertex, name);
    if (vertex == nullptr) return std::nullopt;
  }
  return Node(context_, vertex);
}

Node Node::Lookup(const data::Path& path) const {
  Vertex* vertex = vertex_;
  for (const std::string_view name : path.keys()) vertex = &LookupField(*context_, *vertex, name);
  return {context_, vertex};
}

Node Node::Fill(const data::Path& path, const Value& value) const {
  const Datum& datum = context_->Keep(FromValue(value));
  context_->Grant(Footprint(datum));
  // The closure goes to the conjuncts that the vertex already has. The filled value is added after
  // them and carries none.
  const Closure* closure =
      IsInDefinition(vertex_) ? context_->Keep(Closure{Closure::Type::kDefinition, nullptr}) : nullptr;
  Vertex& filled = context_->NewSubstitute(*vertex_);
  filled.conjuncts = ConjunctsBeneath(*context_, *vertex_, closure);
  filled.conjuncts.push_back(Nest(*context_, path.keys(), datum));
  return {context_, &filled};
}

void Node::Validate(Check check) const { cue::Validate(*context_, *vertex_, check); }

Value Node::Export() const { return ToValue(ExportDatum(*context_, *vertex_)); }

std::string Node::ExportText() const { return ToJsonText(ExportDatum(*context_, *vertex_)); }

Kinds Node::kinds() const {
  Evaluate(*context_, *vertex_);
  return vertex_->kinds();
}

Operator Node::top_operator() const {
  // Several conjuncts are unified whatever their forms, so this test precedes any look at a single
  // one.
  if (vertex_->conjuncts.size() > 1) return Operator::kAnd;
  const Conjunct& only = vertex_->conjuncts.front();
  if (only.datum != nullptr) return Operator::kNone;
  switch (only.expr->form) {
    case Form::kSelector: return Operator::kSelector;
    case Form::kIndex: return Operator::kIndex;
    case Form::kConjunction: return Operator::kAnd;
    case Form::kDisjunction: return Operator::kOr;
    case Form::kCall:
    case Form::kValidator:
    case Form::kLen:
    case Form::kClose:
    case Form::kAndOfList:
    case Form::kOrOfList: return Operator::kCall;
    case Form::kUnary:
    case Form::kBound:
    case Form::kBinary:
    case Form::kSlice:
    case Form::kInterpolation: return Operator::kOther;
    default: return Operator::kNone;
  }
}

std::vector<Attribute> Node::attributes() const {
  std::vector<Attribute> all;
  for (const Conjunct& conjunct : vertex_->conjuncts) {
    if (conjunct.declaration != nullptr) {
      std::ranges::copy(conjunct.declaration->attributes, std::back_inserter(all));
    }
  }
  return all;
}

std::vector<Field> Node::Fields() const {
  std::vector<Field> fields;
  const Vertex& holder = Holder(*context_, *vertex_);
  // A struct in conflict is shown as empty here, whereas OpenApi throws for it.
  if (holder.has_conflict()) return fields;
  for (Vertex* field : holder.fields()) {
    if (field->label.type == Label::Type::kHidden) continue;
    fields.push_back({std::string(field->label.name), field->presence, Node(context_, field)});
  }
  return fields;
}

std::vector<Node> Node::Elements() const {
  std::vector<Node> elements;
  for (Vertex* element : Holder(*context_, *vertex_).elements()) elements.push_back({context_, element});
  return elements;
}

Value Node::OpenApi(std::string_view title, std::string_view version) const {
  const Vertex& holder = Holder(*context_, *vertex_);
  if (holder.has_conflict()) throw Explain(*holder.problem);
  // A copy, so that erasing from it leaves the fields of the vertex alone.
  std::vector<Vertex*> definitions = holder.fields();
  std::erase_if(definitions,
                [](const Vertex* field) { return field->label.type != Label::Type::kDefinition; });
  return ExportOpenApi(*context_, definitions, title, version);
}

Value Node::OpenApiOf(std::string_view label, std::string_view title, std::string_view version) const {
  return ExportOpenApi(*context_, {&LookupField(*context_, *vertex_, label)}, title, version);
}

}  // namespace quarx::cue
