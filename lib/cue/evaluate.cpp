// Each combination of the terms of a vertex's disjunctions is unified afresh, in a vertex of its own.
// Copying a half-built vertex would save little and cannot be done: its fields refer back to it. A
// disjunction belongs to the one field that has it, so those of different fields never multiply.

#include "lib/cue/evaluate.h"

#include <algorithm>
#include <set>

#include "lib/cue/unifier.h"
#include "lib/cue/validation.h"

namespace quarx::cue {
namespace {

bool IsSame(Context& context, Vertex& a, Vertex& b);

bool HaveSameExpr(const Conjunct& a, const Conjunct& b) { return a.expr == b.expr; }

bool IsSameField(Context& context, Vertex& field, Vertex* other) {
  if (other == nullptr || field.presence != other->presence) return false;
  if (field.presence == Presence::kOptional &&
      std::ranges::equal(field.conjuncts, other->conjuncts, HaveSameExpr)) {
    return true;
  }
  return IsSame(context, field, *other);
}

bool HaveSameMembers(Context& context, const Vertex& a, const Vertex& b) {
  const Members none;
  const Members& ours = a.members ? *a.members : none;
  const Members& theirs = b.members ? *b.members : none;
  const auto same_field = [&](Vertex* field) {
    return IsSameField(context, *field, b.FindField(field->label));
  };
  const auto same_element = [&](Vertex* x, Vertex* y) { return IsSame(context, *x, *y); };
  return ours.fields.size() == theirs.fields.size() &&
         std::ranges::equal(ours.tail, theirs.tail, HaveSameExpr) &&
         std::ranges::equal(ours.patterns, theirs.patterns, HaveSameExpr, &Pattern::value, &Pattern::value) &&
         std::ranges::all_of(ours.fields, same_field) &&
         std::ranges::equal(ours.elements, theirs.elements, same_element);
}

bool IsSame(Context& context, Vertex& a, Vertex& b) {
  const Context::Descent descent(context);
  Evaluate(context, a);
  Evaluate(context, b);
  if (a.problem != nullptr || b.problem != nullptr) {
    return a.problem != nullptr && b.problem != nullptr && a.problem->message == b.problem->message;
  }
  if (a.alternatives.size() > 1 || b.alternatives.size() > 1) {
    return std::ranges::equal(a.alternatives, b.alternatives,
                              [&](const Alternative& x, const Alternative& y) {
                                return x.is_default == y.is_default && IsSame(context, *x.vertex, *y.vertex);
                              });
  }
  const Vertex& first = *a.Preferred();
  const Vertex& second = *b.Preferred();
  return first.constraint == second.constraint && HaveSameMembers(context, first, second);
}

// Finds the alternatives of one vertex.
class Explorer {
 public:
  Explorer(Context& context, Vertex& vertex) : context_(context), vertex_(vertex) {}

  void Run(const Fork& first) {
    Explore(first, vertex_);
    if (survivors_.empty() && skipped_terms_) {
      explaining_ = true;
      failures_.clear();
      Explore(first, vertex_);
    }
    vertex_.trial = nullptr;
    if (survivors_.empty()) return ReportFailures(first);
    DropIncomplete();
    KeepDistinct();
  }

 private:
  struct Pick {
    const Expr* disjunction;
    bool marked;
  };

  struct Survivor {
    Vertex* vertex;
    std::vector<Pick> picks;
  };

  // `so_far` is the vertex as it stands before this fork.
  void Explore(const Fork& fork, const Vertex& so_far) {
    const Context::Descent descent(context_);
    for (size_t index = 0; index < fork.terms; ++index) {
      const Expr* term = fork.expr->form == Form::kDisjunction ? fork.expr->operands[index] : nullptr;
      const bool marked = term != nullptr && term->form == Form::kDefault;
      if (term != nullptr && Skips(marked ? *term->operands[0] : *term, so_far)) continue;
      choices_.push_back(index);
      picks_.push_back({fork.expr, marked});
      TryChoices();
      picks_.pop_back();
      choices_.pop_back();
    }
  }

  // Most terms of an enumeration plainly differ from the value. They are unified only to explain a failure.
  bool Skips(const Expr& term, const Vertex& so_far) {
    const Datum* atom = so_far.constraint.atom();
    context_.Charge(1);
    if (explaining_ || atom == nullptr || term.form != Form::kLiteral || Equal(*atom, *term.datum)) {
      return false;
    }
    skipped_terms_ = true;
    return true;
  }

  void TryChoices() {
    Vertex& attempt = context_.NewSubstitute(vertex_);
    attempt.origin = &vertex_;
    attempt.state = Vertex::State::kEvaluating;
    vertex_.trial = &attempt;
    const std::optional<Fork> next = Unify(context_, attempt, choices_);
    attempt.state = Vertex::State::kDone;
    if (next) return Explore(*next, attempt);
    if (const Problem* conflict = FirstConflict(context_, attempt)) return failures_.push_back(conflict);
    context_.Charge(picks_.size());
    survivors_.push_back({&attempt, picks_});
  }

  void ReportFailures(const Fork& first) {
    vertex_.problem = context_.Keep(Problem{Severity::kConflict, "empty disjunction", first.expr->position,
                                            &vertex_, std::move(failures_)});
  }

  // This is what makes `*a.b | 1` fall back to 1 when there is no such field.
  void DropIncomplete() {
    const auto incomplete = [](const Survivor& survivor) {
      return survivor.vertex->problem != nullptr && survivor.vertex->kinds() != kStruct;
    };
    if (!std::ranges::all_of(survivors_, incomplete)) std::erase_if(survivors_, incomplete);
  }

  // A disjunction whose marked terms have all failed counts as unmarked.
  std::set<const Expr*> DisjunctionsWithDefault() const {
    std::set<const Expr*> marked;
    for (const Survivor& survivor : survivors_) {
      for (const Pick& pick : survivor.picks) {
        if (pick.marked) marked.insert(pick.disjunction);
      }
    }
    return marked;
  }

  void KeepDistinct() {
    const std::set<const Expr*> with_default = DisjunctionsWithDefault();
    const auto passes_over_default = [&](const Pick& pick) {
      return !pick.marked && with_default.contains(pick.disjunction);
    };
    std::vector<Alternative> distinct;
    for (const auto& [vertex, picks] : survivors_) {
      const size_t place = PlaceOf(*vertex, distinct);
      if (place == distinct.size()) distinct.push_back({vertex, false});
      distinct[place].is_default |=
          std::ranges::any_of(picks, &Pick::marked) && std::ranges::none_of(picks, passes_over_default);
    }
    vertex_.alternatives = std::move(distinct);
  }

  // Of the alternative that is the same as `candidate`; past the end when there is none.
  size_t PlaceOf(Vertex& candidate, const std::vector<Alternative>& distinct) {
    if (const Datum* atom = candidate.constraint.atom()) {
      return atom_places_.try_emplace({atom->kind, Fingerprint(*atom)}, distinct.size()).first->second;
    }
    const auto same = [&](const Alternative& known) { return IsSame(context_, *known.vertex, candidate); };
    return std::ranges::find_if(distinct, same) - distinct.begin();
  }

  Context& context_;
  Vertex& vertex_;
  std::vector<size_t> choices_;
  std::vector<Pick> picks_;
  std::vector<Survivor> survivors_;
  std::vector<const Problem*> failures_;
  std::map<std::pair<Kinds, std::string>, size_t> atom_places_;
  bool skipped_terms_ = false;
  bool explaining_ = false;
};

// A result that came from a cycle holds only while the cycle is being evaluated.
bool IsProvisional(const Vertex& vertex) {
  return vertex.state == Vertex::State::kDone && vertex.problem != nullptr &&
         vertex.problem->severity == Severity::kCycle && !vertex.members && vertex.origin == &vertex;
}

}  // namespace

void Evaluate(Context& context, Vertex& vertex) {
  const Context::Descent descent(context);
  if (IsProvisional(vertex)) vertex.Reset();
  if (vertex.state != Vertex::State::kFresh) return;
  vertex.state = Vertex::State::kEvaluating;
  if (vertex.forbidden) {
    vertex.problem =
        context.Keep(Problem{Severity::kConflict, "field not allowed", vertex.position(), &vertex});
  } else if (const std::optional<Fork> fork = Unify(context, vertex, {})) {
    Explorer(context, vertex).Run(*fork);
  }
  vertex.state = Vertex::State::kDone;
}

}  // namespace quarx::cue
