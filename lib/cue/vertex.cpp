/*
 * Answers questions about a vertex from the state that evaluation left in it, and copies conjuncts
 * for parts of their expression. Nothing here starts an evaluation. Where there are alternatives,
 * kinds and description are gathered from them recursively instead of from the vertex's own
 * constraint.
 */
#include "lib/cue/vertex.h"

#include <algorithm>

#include "lib/base/format.h"

namespace quarx::cue {
namespace {

const std::vector<Vertex*>& NoVertices() {
  // Static, so that the references handed out by fields() and elements() stay valid.
  static const std::vector<Vertex*> kNone;
  return kNone;
}

std::string Segment(const Vertex& vertex) {
  const std::string_view name = vertex.label.name;
  if (vertex.label.type == Label::Type::kElement) return std::to_string(vertex.index);
  // `x_1` is shown as it is, while `b-c`, `1a` and the empty name are quoted. Labels that are not
  // regular are never quoted.
  const bool plain = !name.empty() && IsAlpha(name[0]) &&
                     std::ranges::all_of(name, [](char c) { return IsAlnum(c) || c == '_'; });
  return plain || vertex.label.type != Label::Type::kRegular ? std::string(name) : Quote(name);
}

}  // namespace

Conjunct Conjunct::With(const Expr& part) const {
  Conjunct result = *this;
  result.expr = &part;
  return result;
}

Conjunct Conjunct::With(const Datum& value) const {
  Conjunct result = *this;
  // Stores the address, so the datum must outlive the conjunct.
  result.datum = &value;
  return result;
}

// Conjuncts, label and parent stay, so the vertex can be evaluated again.
void Vertex::Reset() {
  state = State::kFresh;
  problem = nullptr;
  constraint = {};
  members.reset();
  alternatives.clear();
}

Kinds Vertex::kinds() const {
  // Only a conflict empties the kinds; an incomplete vertex still tells what it may become.
  if (has_conflict()) return kNoKind;
  Kinds all = alternatives.empty() ? constraint.kinds() : kNoKind;
  for (const Alternative& alternative : alternatives) all |= alternative.vertex->kinds();
  return all;
}

bool Vertex::is_concrete() const {
  return alternatives.empty() && (constraint.atom() != nullptr || kinds() == kList || kinds() == kStruct);
}

const std::vector<Vertex*>& Vertex::fields() const { return members ? members->fields : NoVertices(); }

const std::vector<Vertex*>& Vertex::elements() const { return members ? members->elements : NoVertices(); }

Vertex* Vertex::FindField(const Label& wanted) const {
  if (!members) return nullptr;
  const auto found = members->by_label.find(wanted);
  return found == members->by_label.end() ? nullptr : found->second;
}

Vertex* Vertex::Preferred() {
  if (alternatives.empty()) return this;
  if (alternatives.size() == 1) return alternatives[0].vertex;
  // `*1 | *2 | 3` has two defaults and so prefers none.
  if (std::ranges::count_if(alternatives, &Alternative::is_default) != 1) return nullptr;
  return std::ranges::find_if(alternatives, &Alternative::is_default)->vertex;
}

std::string Vertex::Path() const {
  // The root adds no segment, so paths start without a dot.
  if (parent == nullptr) return "";
  const std::string above = parent->Path();
  return above.empty() ? Segment(*this) : above + "." + Segment(*this);
}

std::string Vertex::Describe() const {
  if (alternatives.empty()) return constraint.Describe();
  Strings terms;
  for (const auto& [vertex, is_default] : alternatives) {
    terms.push_back((is_default ? "*" : "") + vertex->Describe());
  }
  return Join(terms, " | ");
}

Position Vertex::position() const {
  for (const Conjunct& conjunct : origin->conjuncts) {
    if (conjunct.expr != nullptr && conjunct.expr->position.line != 0) return conjunct.expr->position;
  }
  return {};
}

}  // namespace quarx::cue
