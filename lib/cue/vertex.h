// The graph that evaluation builds.
//
// A vertex is a place, such as a field, with the expressions declared for it: its conjuncts. Evaluating it
// unifies them one level deep, which hands conjuncts on to its fields; those wait until they are needed.
// A reference brings in the conjuncts of its target and not the target's value, so that in `#A & {x: 1}`
// the other fields of #A see this x.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "lib/cue/constraint.h"
#include "lib/cue/syntax.h"

namespace quarx::cue {

struct Closure;
struct Vertex;

// One instance of a lexical scope.
struct Environment {
  const Environment* outer = nullptr;
  // The struct of a struct literal; otherwise what the clause or alias stands for.
  Vertex* vertex = nullptr;
  const Datum* key = nullptr;
};

// The references that were followed to reach a conjunct, the latest first.
struct Trail {
  const Trail* earlier;
  const Vertex* from;
  const Vertex* target;
};

struct Conjunct {
  // The same origin, for a part of the expression or for what it evaluated to.
  Conjunct With(const Expr& part) const;
  Conjunct With(const Datum& value) const;

  // Null for filled-in data.
  const Expr* expr = nullptr;
  // When set, it is the value, and `expr` only tells where it came from.
  const Datum* datum = nullptr;
  const Environment* environment = nullptr;
  const Declaration* declaration = nullptr;
  const Closure* closure = nullptr;
  const Trail* trail = nullptr;
  // It was reached through a reference to a struct that contains it.
  bool recursive = false;
};

enum class Severity : uint8_t {
  // It needs a value that is still being computed, and may do better when asked again.
  kCycle,
  // More data could mend it.
  kIncomplete,
  kConflict,
};

struct Problem {
  Severity severity;
  std::string message;
  Position position;
  const Vertex* where = nullptr;
  // What each term of an empty disjunction met.
  std::vector<const Problem*> causes;
};

// [key]: value
struct Pattern {
  Vertex* key;
  Conjunct value;
};

// The fields of a struct, or the elements of a list.
struct Members {
  struct LabelHash {
    size_t operator()(const Label& label) const { return std::hash<std::string_view>()(label.name); }
  };

  std::vector<Vertex*> fields;
  std::unordered_map<Label, Vertex*, LabelHash> by_label;
  std::vector<Pattern> patterns;

  std::vector<Vertex*> elements;
  // What further elements must be. Empty when the list is closed.
  std::vector<Conjunct> tail;
};

struct Alternative {
  Vertex* vertex;
  bool is_default;
};

struct Vertex {
  enum class State : uint8_t { kFresh, kEvaluating, kDone };

  Vertex() = default;
  Vertex(const Vertex&) = delete;
  Vertex& operator=(const Vertex&) = delete;

  // Forgets the result of the evaluation.
  void Reset();

  Kinds kinds() const;
  bool has_conflict() const { return problem != nullptr && problem->severity == Severity::kConflict; }
  // A field that is data: neither hidden, nor a definition, nor a mere constraint.
  bool is_data() const { return label.type == Label::Type::kRegular && presence == Presence::kRegular; }

  // A single scalar, list or struct; its members need not be concrete.
  bool is_concrete() const;
  bool is_open_list() const { return members && !members->tail.empty(); }

  // Both are empty when there are no members.
  const std::vector<Vertex*>& fields() const;
  const std::vector<Vertex*>& elements() const;
  Vertex* FindField(const Label& wanted) const;

  // Itself without a disjunction; else the only alternative, or the only default; else null.
  Vertex* Preferred();

  // As an error message shows them: `a.0."b-c"`, and `1 | int`.
  std::string Path() const;
  std::string Describe() const;
  // Where it is declared in the text.
  Position position() const;

  Vertex* parent = nullptr;
  // An alternative stands in the place of the vertex with the disjunction, and uses its conjuncts.
  Vertex* origin = this;
  Label label;
  // Of an element.
  uint32_t index = 0;
  uint16_t depth = 0;
  Presence presence = Presence::kRegular;
  // Its parent is closed and does not allow it.
  bool forbidden = false;
  std::vector<Conjunct> conjuncts;

  State state = State::kFresh;
  const Problem* problem = nullptr;
  // With alternatives, these two hold only what all of them share.
  Constraint constraint;
  std::unique_ptr<Members> members;
  std::vector<Alternative> alternatives;
  // The alternative being tried, which references to this vertex see meanwhile.
  Vertex* trial = nullptr;
};

}  // namespace quarx::cue
