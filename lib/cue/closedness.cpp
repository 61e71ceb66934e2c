/*
 * Finds the fields of a unified struct that some closing node does not allow, and marks them
 * forbidden. Closures form a tree that is linked by `outer` only, so the questions here are
 * answered by climbing from a node towards the root and comparing addresses. ConjunctsBeneath
 * first moves the conjuncts of a referenced value beneath the place of the reference;
 * MarkForbiddenFields later climbs through those links. The walks are charged to the Context.
 */
#include "lib/cue/closedness.h"

#include <algorithm>
#include <set>

#include "lib/cue/context.h"

namespace quarx::cue {
namespace {

// A node counts as within itself, and a null ancestor contains everything.
bool IsWithin(Context& context, const Closure* closure, const Closure* ancestor) {
  size_t distance = 0;
  for (; closure != nullptr && closure != ancestor; closure = closure->outer) ++distance;
  // These steps take no memory and next to no time.
  context.Charge(distance / 8);
  return closure == ancestor;
}

// Whether `closing` allows a field that is declared at `declared`.
bool Allows(Context& context, const Closure* closing, const Closure* declared) {
  const Closure* below = nullptr;
  // The lowest node that also contains the declaration decides. If that is `closing` itself, the
  // field is its own; if it lies higher, the way up must have arrived there from an embedding. So
  // a definition embedded in a host allows the host's fields, but not those of a struct that the
  // host is unified with.
  for (const Closure* node = closing; node != nullptr; below = node, node = node->outer) {
    if (IsWithin(context, declared, node)) {
      return below == nullptr || below->type == Closure::Type::kEmbedding;
    }
  }
  return false;
}

std::set<const Closure*> ClosingNodes(Context& context, const Vertex& vertex, const Literals& literals) {
  std::set<const Closure*> closing;
  for (const Closure* literal : literals.all) {
    for (const Closure* node = literal; node != nullptr; node = node->outer) {
      context.Charge(1);
      if (node->type == Closure::Type::kDefinition || node->vertex == &vertex) closing.insert(node);
    }
  }
  return closing;
}

class Grafter {
 public:
  Grafter(Context& context, const Closure* base) : context_(context), base_(base) {}

  // What lies above the base already is not copied: a definition does not close its own fields to each other.
  const Closure* Graft(const Closure* closure) {
    if (base_ == nullptr) return closure;
    // Also ends the recursion: past the root `closure` is null, which contains the base, so the
    // copied chain is hung beneath the base.
    if (IsWithin(context_, base_, closure)) return base_;
    const Context::Descent descent(context_);
    // Conjuncts that share a closure must share its copy, as closures are compared by address. The
    // reference survives the insertions of the recursive call because a std::map does not move its
    // elements.
    const Closure*& copy = copies_[closure];
    if (copy == nullptr) copy = context_.Keep(Closure{closure->type, Graft(closure->outer), closure->vertex});
    return copy;
  }

 private:
  Context& context_;
  const Closure* base_;
  std::map<const Closure*, const Closure*> copies_;
};

}  // namespace

std::vector<Conjunct> ConjunctsBeneath(Context& context, const Vertex& target, const Closure* base) {
  // Works on a copy, so the conjuncts of the origin keep their own closures.
  std::vector<Conjunct> conjuncts = target.origin->conjuncts;
  Grafter grafter(context, base);
  for (Conjunct& conjunct : conjuncts) conjunct.closure = grafter.Graft(conjunct.closure);
  return conjuncts;
}

void MarkForbiddenFields(Context& context, Vertex& vertex, const Literals& literals) {
  for (const Closure* closing : ClosingNodes(context, vertex, literals)) {
    const auto allows = [&](const Closure* declared) { return Allows(context, closing, declared); };
    context.Charge(literals.open.size());
    // An open literal that this node allows lifts its restriction altogether.
    if (std::ranges::any_of(literals.open, allows)) continue;
    context.Charge(vertex.fields().size());
    for (Vertex* field : vertex.fields()) {
      if (field->label.type != Label::Type::kRegular) continue;
      // One allowed declaration is enough for this node, but the field has to pass all closing
      // nodes, since the mark is not taken back here.
      if (std::ranges::any_of(field->conjuncts, allows, &Conjunct::closure)) continue;
      field->forbidden = true;
      field->Reset();
    }
  }
}

}  // namespace quarx::cue
