/*
 * Unifies the conjuncts of one vertex, one level deep. Adding a conjunct narrows the vertex's
 * constraint, hands fields and elements to the member builder, or queues a task or disjunction.
 * Run drains the queues by priority until they are empty, a problem is set, or a disjunction needs
 * a choice that the caller has not made. Tasks fail by throwing: Attempt turns a conflict into the
 * vertex's problem and parks anything milder for a retry. No state outlives a call of Unify, so
 * exploring a fork means starting again with one more choice.
 */
#include "lib/cue/unifier.h"

#include <algorithm>

#include "lib/cue/evaluate.h"
#include "lib/cue/expression.h"
#include "lib/cue/members.h"

namespace quarx::cue {
namespace {

using Type = Declaration::Type;

// A reference closes what it brings in when it passes through a definition: #A, #A.b, a.#B.
bool NamesDefinition(const Expr& reference) {
  // Walks back from the last segment through operand 0. For `#A.b` the label b is no definition,
  // so the recursion goes on and finds #A. It ends at the first form that is neither selector nor
  // index.
  if (reference.label.is_definition()) return true;
  const bool continues = reference.form == Form::kSelector || reference.form == Form::kIndex;
  return continues && NamesDefinition(*reference.operands[0]);
}

bool Declares(const Expr& literal, Type type) {
  return std::ranges::find(literal.declarations, type, &Declaration::type) != literal.declarations.end();
}

// First in, first out. Unlike std::deque, an empty one costs nothing.
template <class T>
class Queue {
 public:
  bool empty() const { return next_ == items_.size(); }
  void Push(T item) { items_.push_back(std::move(item)); }
  // The queue must not be empty. The item is returned by value because a running task may push to
  // the same queue and so reallocate `items_`.
  T Pop() { return std::move(items_[next_++]); }

 private:
  std::vector<T> items_;
  size_t next_ = 0;
};

// Whatever may read the fields of the vertex itself waits until the plain fields are there: first the
// embeddings and computations, then the disjunctions, and last the comprehensions and dynamic fields. What
// fails for want of a value is tried again for as long as something else makes progress.
class Unifier {
 public:
  Unifier(Context& context, Vertex& vertex) : context_(context), vertex_(vertex), members_(context, vertex) {}

  // Each turn looks at the queues from the top again, so an embedding that a late task brings in
  // runs before the next late task.
  std::optional<Fork> Run(std::span<const size_t> choices) {
    for (const Conjunct& conjunct : vertex_.origin->conjuncts) Add(conjunct);
    while (vertex_.problem == nullptr) {
      if (!early_.empty()) {
        Attempt(early_.Pop());
      } else if (!disjunctions_.empty()) {
        const Disjunction disjunction = disjunctions_.Pop();
        // With choices {1, 0}, the first disjunction takes its term 1, the second its term 0, and
        // a third is returned here as the fork, with the rest of the work left undone.
        if (choices.empty()) return disjunction.fork();
        Choose(disjunction, choices.front());
        choices = choices.subspan(1);
      } else if (!late_.empty()) {
        ran_late_tasks_ = true;
        Attempt(late_.Pop());
      } else if (!RetryStalled()) {
        Finish();
        break;
      }
    }
    // Also reached when a problem stopped the loop; the caller tells the two apart by
    // `vertex.problem`.
    return std::nullopt;
  }

 private:
  struct Task {
    // A member function with its argument, so that a stalled task can be stored and run again
    // unchanged.
    void (Unifier::*action)(const Conjunct&);
    Conjunct conjunct;
    // Of the conjunct that asked for it, so that what a task yields ranks where that conjunct stands.
    size_t order;
  };

  // Stamps the task with the order of the conjunct being added now, because `order_` will have
  // moved on by the time the task runs.
  Task Do(void (Unifier::*action)(const Conjunct&), const Conjunct& conjunct) const {
    return {action, conjunct, order_};
  }

  struct Disjunction {
    Fork fork() const {
      // Empty elements mean a written `a | b`, never an `or` of nothing: AddListedTerms throws on
      // an empty list before it pushes.
      return {conjunct.expr, elements.empty() ? conjunct.expr->operands.size() : elements.size()};
    }

    Conjunct conjunct;
    // The terms, when they come from `or`.
    std::vector<Vertex*> elements;
  };

  const Problem* NewProblem(Severity severity, std::string message, Position position) {
    return context_.Keep(
        Problem{severity, std::move(message), position.line != 0 ? position : position_, &vertex_});
  }

  // The first conflict stays and later ones are dropped. Once it is set, Add ignores further
  // conjuncts and the loop in Run ends.
  void Report(std::optional<Conflict> conflict) {
    if (!conflict || vertex_.problem != nullptr) return;
    vertex_.problem = NewProblem(Severity::kConflict, std::move(conflict->message), conflict->position);
  }

  void NotePosition(const Conjunct& conjunct) {
    if (conjunct.expr != nullptr && conjunct.expr->position.line != 0) position_ = conjunct.expr->position;
  }

  void Attempt(const Task& task) {
    NotePosition(task.conjunct);
    // AddComputed goes straight to AddDatum and so keeps this order, while whatever a task passes
    // to Add is numbered anew.
    order_ = task.order;
    try {
      (this->*task.action)(task.conjunct);
      // Success matters only while something is stalled. If A stalls and then B succeeds, A gets
      // another turn; if B succeeded first, A has already seen its effect. The plain assignment
      // cannot lose an earlier true, since `stalled_` is emptied only in RetryStalled, which
      // clears the flag.
      progressed_ = !stalled_.empty();
    } catch (const Error& error) {
      // Must reach the caller: it is neither a problem of this vertex nor something that a retry
      // could mend.
      if (error.Is<Exhausted>()) throw;
      const Failure failure = error.Is<Failure>() ? *error.Find<Failure>() : Failure{Severity::kConflict};
      if (failure.severity == Severity::kConflict) return Report(Conflict{error.message(), failure.position});
      // `stalled_` is empty when a retry round begins, so the first stall of the new round
      // replaces the one kept from the round before.
      if (stalled_.empty()) first_stall_ = NewProblem(failure.severity, error.message(), failure.position);
      stalled_.push_back(task);
    }
  }

  // Puts the stalled tasks into the late queue, whichever queue they came from. A round in which
  // nothing succeeds after a stall leaves `progressed_` false, and that ends the retries.
  bool RetryStalled() {
    if (!std::exchange(progressed_, false)) return false;
    members_.ForgetEarlyResults();
    for (const Task& task : std::exchange(stalled_, {})) late_.Push(task);
    return true;
  }

  void Finish() {
    if (ran_late_tasks_) members_.ForgetEarlyResults();
    // Goes through Attempt so that what Complete throws is sorted like the failure of a task: a
    // conflict is reported, and anything milder joins `stalled_` for the check below.
    Attempt(Do(&Unifier::Complete, {}));
    if (vertex_.problem == nullptr && !stalled_.empty()) vertex_.problem = first_stall_;
  }

  void Complete(const Conjunct&) {
    // A literal with a comprehension did not demand a struct in AddStruct. If `{if c {a: 1}}`
    // yields nothing, the kinds still allow a struct and it becomes one here; if the other
    // conjuncts have ruled structs out, the step is skipped.
    if (struct_by_default_ && (vertex_.kinds() & kStruct)) Report(vertex_.constraint.Meet(kStruct));
    if (std::optional<Datum> only = vertex_.constraint.OnlyValue()) {
      Report(vertex_.constraint.Meet(context_.Keep(*std::move(only))));
    }
    members_.Finish();
  }

  // Simple forms take effect at once. References, bounds and validators are tried at once too, but
  // through Attempt, as they may need values that are not there yet. Computations, `and`, `or` and
  // disjunctions wait in a queue.
  void Add(const Conjunct& conjunct) {
    if (vertex_.problem != nullptr) return;
    // Nested calls take numbers of their own: if `1 & x` is number 1, the literal is number 2 and
    // the reference number 3.
    order_ = ++added_;
    const Context::Descent descent(context_);
    NotePosition(conjunct);
    // Must come before any use of `expr`, which is null for filled-in data.
    if (conjunct.datum != nullptr) return AddDatum(conjunct);
    const Expr& expr = *conjunct.expr;
    switch (expr.form) {
      case Form::kLiteral: return AddDatum(conjunct.With(*expr.datum));
      case Form::kType: return Report(vertex_.constraint.Meet(expr.kinds));
      case Form::kBottom: return Report(Conflict{"explicit error (_|_ literal) in source"});
      case Form::kBound:
      case Form::kValidator: return Attempt(Do(&Unifier::AddRule, conjunct));
      case Form::kConjunction:
        for (const Expr* term : expr.operands) Add(conjunct.With(*term));
        return;
      case Form::kDisjunction: return disjunctions_.Push({conjunct});
      // A term that Choose takes from `1 | *2` arrives with its mark still on; here the mark is
      // dropped.
      case Form::kDefault: return Add(conjunct.With(*expr.operands[0]));
      case Form::kStruct: return AddStruct(conjunct);
      case Form::kList: return AddList(conjunct);
      case Form::kAlias: return Add(InScopeOfVertex(conjunct).With(*expr.operands[0]));
      case Form::kClose:
        Report(vertex_.constraint.Meet(kStruct));
        return Add(Beneath(Closure::Type::kCloseCall, conjunct).With(*expr.operands[0]));
      case Form::kAndOfList:
      case Form::kOrOfList: return early_.Push(Do(&Unifier::AddListedTerms, conjunct));
      case Form::kFieldReference:
      case Form::kValueReference:
      case Form::kLetReference:
      case Form::kDynamicReference:
      case Form::kSelector:
      case Form::kIndex: return Attempt(Do(&Unifier::AddReference, conjunct));
      default: return early_.Push(Do(&Unifier::AddComputed, conjunct));
    }
  }

  Conjunct InScopeOfVertex(Conjunct conjunct) {
    conjunct.environment = context_.Keep(Environment{conjunct.environment, &vertex_});
    return conjunct;
  }

  Conjunct Beneath(Closure::Type type, Conjunct conjunct) {
    // Only a call of close records which vertex it closes; the other types leave this null.
    const Vertex* closed = type == Closure::Type::kCloseCall ? &vertex_ : nullptr;
    conjunct.closure = context_.Keep(Closure{type, conjunct.closure, closed});
    return conjunct;
  }

  void AddRule(const Conjunct& rule) {
    // Charges for the rules already present, so four rules that all stay cost 0 + 1 + 2 + 3 = 6.
    context_.Charge(vertex_.constraint.rules().size());
    Report(vertex_.constraint.Meet(ComputeRule(context_, *rule.expr, rule.environment)));
  }

  void AddComputed(const Conjunct& conjunct) {
    // A conjunct holds just the address of its datum, so the computed value has to be kept by the
    // context.
    AddDatum(conjunct.With(context_.Keep(Compute(context_, *conjunct.expr, conjunct.environment))));
  }

  void AddDatum(Conjunct conjunct) {
    const Datum& datum = *conjunct.datum;
    conjunct.declaration = nullptr;
    // A scalar is met with its order. For a list or struct only the kind is met, and the contents
    // go to the members.
    if (!(datum.kind & (kList | kStruct))) return Report(vertex_.constraint.Meet(datum, order_));
    Report(vertex_.constraint.Meet(datum.kind));
    if (datum.kind == kStruct) {
      members_.AddLiteral(conjunct.closure);
      for (size_t i = 0; i < datum.items.size(); ++i) {
        members_.AddField({datum.labels[i]}, Presence::kRegular, conjunct.With(datum.items[i]));
      }
      return;
    }
    MemberBuilder::List list;
    context_.Charge(datum.items.size());
    for (const Datum& item : datum.items) list.elements.push_back(conjunct.With(item));
    members_.AddList(std::move(list));
  }

  void AddReference(const Conjunct& reference) {
    const Vertex& target = Locate(context_, *reference.expr, reference.environment);
    Include(target,
            NamesDefinition(*reference.expr) ? Beneath(Closure::Type::kDefinition, reference) : reference);
  }

  // Adds the target's conjuncts, each with a trail that records this step. The trail tells a
  // harmless repeat from a structure that would never end.
  void Include(const Vertex& included, const Conjunct& reference) {
    const Vertex* target = included.origin;
    // A reference that leads back to where it started adds nothing.
    if (target == vertex_.origin) return;
    bool recursive = IsAncestor(target);
    // With `a: b`, `b: c`, `c: b`, evaluating a follows b, then c, then b again. The trail already
    // has a step from a to b, so the second visit stops here.
    for (const Trail* step = reference.trail; step != nullptr; step = step->earlier) {
      if (step->target == target && step->from == &vertex_) return;
      recursive |= step->target == target;
    }
    if (recursive && !HasAnchorBesides(reference)) return Report(Conflict{"structural cycle"});
    const Trail* trail = context_.Keep(Trail{reference.trail, &vertex_, target});
    for (Conjunct conjunct : ConjunctsBeneath(context_, *target, reference.closure)) {
      conjunct.trail = trail;
      // The mark sticks to all that a recursive conjunct brings in, so that HasAnchorBesides does
      // not count it as an anchor further down.
      conjunct.recursive = recursive || reference.recursive;
      Add(conjunct);
    }
  }

  // Starts at the parent, as Include has already dealt with the vertex itself. Origins are
  // compared because an ancestor may be an alternative.
  bool IsAncestor(const Vertex* candidate) const {
    const Vertex* above = vertex_.parent;
    while (above != nullptr && above->origin != candidate) above = above->parent;
    return above != nullptr;
  }

  // A struct may contain itself as deep as something finite, such as data, goes along with it.
  bool HasAnchorBesides(const Conjunct& reference) const {
    const auto anchors = std::ranges::count(vertex_.origin->conjuncts, false, &Conjunct::recursive);
    // A reference that is not recursive is itself among those counted, so it needs a second one.
    // In `x: {y: x}`, y has one conjunct, and 1 > 1 fails: a structural cycle. With data for y as
    // well the count is 2, and the expansion goes on.
    return anchors > (reference.recursive ? 0 : 1);
  }

  void AddListedTerms(const Conjunct& call) {
    Vertex& list = Settle(context_, Locate(context_, *call.expr->operands[0], call.environment), kList);
    const std::vector<Vertex*> terms = DataMembers(list);
    context_.Charge(terms.size());
    if (call.expr->form == Form::kAndOfList) {
      for (const Vertex* term : terms) Include(*term, call);
      return;
    }
    // Incomplete rather than a conflict, so that the call stalls and may be tried again.
    if (terms.empty()) throw Error("empty list in call to or").With(Failure{Severity::kIncomplete});
    disjunctions_.Push({call, terms});
  }

  void Choose(const Disjunction& disjunction, size_t term) {
    const Conjunct& whole = disjunction.conjunct;
    // A choice counts as progress just as a successful task does, because it may supply what a
    // stalled one lacked.
    progressed_ = !stalled_.empty();
    // A value that was being computed at the first pass may have led to another disjunction this time.
    if (term >= disjunction.fork().terms) return Report(Conflict{"cycle error"});
    if (disjunction.elements.empty()) return Add(whole.With(*whole.expr->operands[term]));
    Include(*disjunction.elements[term], whole);
  }

  void AddStruct(const Conjunct& conjunct) {
    const Expr& literal = *conjunct.expr;
    context_.Charge(literal.declarations.size() + 1);
    const bool embeds = Declares(literal, Type::kEmbedding);
    // A comprehension may still yield something other than fields, so it too puts off the demand
    // for a struct, which Complete makes up for.
    const bool hosts = embeds || Declares(literal, Type::kComprehension);
    // With nothing but embeddings and definitions, the literal is whatever it embeds.
    if (!hosts) Report(vertex_.constraint.Meet(kStruct));
    struct_by_default_ |= !embeds;
    Conjunct inner = InScopeOfVertex(hosts ? Beneath(Closure::Type::kHost, conjunct) : conjunct);
    members_.AddLiteral(inner.closure);
    for (const Declaration& declaration : literal.declarations) {
      // `inner` is reused for every declaration; tasks that wait hold copies, so overwriting it
      // does not disturb them.
      inner.declaration = &declaration;
      inner.expr = declaration.value;
      AddDeclaration(inner);
    }
  }

  void AddDeclaration(const Conjunct& value) {
    const Declaration& declaration = *value.declaration;
    switch (declaration.type) {
      case Type::kField: return AddField(declaration.label, value);
      case Type::kDynamicField: return late_.Push(Do(&Unifier::AddDynamicField, value));
      case Type::kPattern: return early_.Push(Do(&Unifier::AddPattern, value));
      case Type::kEmbedding: return early_.Push(Do(&Unifier::Add, Beneath(Closure::Type::kEmbedding, value)));
      case Type::kComprehension:
        return late_.Push(Do(&Unifier::AddComprehension, Beneath(Closure::Type::kEmbedding, value)));
      case Type::kEllipsis: return members_.AddEllipsis(value.closure);
      // Adds no member; a let takes effect where a reference to it is located.
      case Type::kLet: return;
    }
  }

  void AddField(const Label& label, const Conjunct& value) {
    // `{#D: 1, 5}` can therefore be the number 5, whereas `{a: 1, 5}` is a conflict between struct
    // and number.
    if (label.type == Label::Type::kRegular) Report(vertex_.constraint.Meet(kStruct));
    members_.AddField(label, value.declaration->presence, value);
  }

  void AddDynamicField(const Conjunct& value) {
    AddField(ComputeLabel(context_, *value.declaration->key, value.environment), value);
  }

  void AddPattern(const Conjunct& value) {
    Vertex& key = context_.NewVertex({{.expr = value.declaration->key, .environment = value.environment}});
    Evaluate(context_, key);
    // Thrown rather than reported, so that Attempt decides between a conflict and a stall. A retry
    // builds a new key vertex.
    if (key.problem != nullptr) throw ErrorOf(*key.problem);
    members_.AddPattern({&key, value});
  }

  void AddComprehension(const Conjunct& comprehension) {
    for (const Conjunct& body : Comprehend(context_, comprehension)) Add(body);
  }

  void AddList(const Conjunct& conjunct) {
    Report(vertex_.constraint.Meet(kList));
    if (std::ranges::none_of(conjunct.expr->operands, &Expr::is_comprehension)) return AddElements(conjunct);
    // One comprehension makes the whole list wait, which keeps its elements in written order. The
    // kind is already settled above.
    late_.Push(Do(&Unifier::AddElements, conjunct));
  }

  void AddElements(const Conjunct& conjunct) {
    MemberBuilder::List list;
    context_.Charge(conjunct.expr->operands.size());
    for (const Expr* element : conjunct.expr->operands) {
      Conjunct part = conjunct.With(*element);
      part.declaration = nullptr;
      // `[1, 2, ...int]` gives two elements and the tail int. Without an ellipsis the tail stays
      // empty, which closes the list.
      if (element->form == Form::kEllipsis) {
        list.tail = part.With(*element->operands[0]);
      } else {
        std::ranges::copy(Comprehend(context_, part), std::back_inserter(list.elements));
      }
    }
    members_.AddList(std::move(list));
  }

  Context& context_;
  Vertex& vertex_;
  MemberBuilder members_;
  Queue<Task> early_;
  Queue<Disjunction> disjunctions_;
  Queue<Task> late_;
  std::vector<Task> stalled_;
  const Problem* first_stall_ = nullptr;
  // Of the latest expression, for a problem that has none of its own.
  Position position_;
  // Conjuncts are numbered as they are added, written order first; of equal values the earliest stays.
  size_t added_ = 0;
  // The number of the conjunct at hand: Add takes a new one, and Attempt goes back to that of the
  // task.
  size_t order_ = 0;
  bool progressed_ = false;
  bool ran_late_tasks_ = false;
  bool struct_by_default_ = false;
};

}  // namespace

std::optional<Fork> Unify(Context& context, Vertex& vertex, std::span<const size_t> choices) {
  return Unifier(context, vertex).Run(choices);
}

}  // namespace quarx::cue
