/*
 * Evaluates a vertex and its members in depth, gathers the problems met on the way, and turns them
 * into one error with many lines. The Inspector walks the tree and collects pointers to problems
 * until it reaches its limit; the Report flattens these and their causes into distinct lines.
 * FirstConflict needs just the walk, Explain just the report, and Validate runs one after the
 * other.
 */
#include "lib/cue/validation.h"

#include <algorithm>
#include <unordered_set>

#include "lib/cue/evaluate.h"
#include "lib/cue/expression.h"

namespace quarx::cue {
namespace {

// The lines of an error, without repetitions.
class Report {
 public:
  void Add(const Problem& problem) {
    const std::vector<const Problem*> causes = Distinct(problem.causes);
    // A single distinct cause stands in for the problem itself, so that a heading appears only
    // above two or more errors.
    if (causes.size() == 1) return Add(*causes[0]);
    if (lines_.size() >= kMaxLines) return;
    const std::string path = problem.where->Path();
    const std::string reason = causes.empty()
                                   ? AtPosition(problem.message, problem.position)
                                   : fmt::format("{} errors in {}:", causes.size(), problem.message);
    std::string line = path.empty() ? reason : path + ": " + reason;
    if (seen_.insert(line).second) lines_.push_back(std::move(line));
    // Follows the heading's own line, so that the causes are listed below it.
    for (const Problem* cause : causes) Add(*cause);
  }

  // A default that repeats a term of its disjunction fails in the same way twice: `"a" | *"a"`.
  static std::vector<const Problem*> Distinct(const std::vector<const Problem*>& causes) {
    std::vector<const Problem*> distinct;
    for (const Problem* cause : causes) {
      const auto same = [&](const Problem* other) {
        // Paths are compared as text because alternatives are separate vertices in the same place.
        // Problems that have causes of their own are never merged.
        return other->where->Path() == cause->where->Path() && other->message == cause->message &&
               other->causes.empty() && cause->causes.empty();
      };
      if (std::ranges::none_of(distinct, same)) distinct.push_back(cause);
    }
    return distinct;
  }

  Error ToError() const { return Error(Join(lines_, "\n") + (lines_.size() >= kMaxLines ? "\n..." : "")); }

 private:
  static constexpr size_t kMaxLines = 1000;

  Strings lines_;
  std::unordered_set<std::string> seen_;
};

class Inspector {
 public:
  Inspector(Context& context, Check check, size_t limit) : context_(context), check_(check), limit_(limit) {}

  const std::vector<const Problem*>& problems() const { return problems_; }

  void Visit(Vertex& vertex) {
    // Checked on entry, so with a limit of 1 the first problem keeps the walk out of all further
    // members.
    if (problems_.size() >= limit_) return;
    const Context::Descent descent(context_);
    Evaluate(context_, vertex);
    if (vertex.state != Vertex::State::kDone) return;
    if (vertex.has_conflict()) return problems_.push_back(vertex.problem);
    // An alternative is one because it holds no conflict.
    if (!vertex.alternatives.empty() && check_ != Check::kConcrete) return;
    Vertex* value = vertex.Preferred();
    // `1 | *2` is judged by its default 2. `1 | 2` prefers neither, so the vertex itself is
    // reported as incomplete and no members are visited.
    if (check_ == Check::kConcrete) RequireConcrete(value != nullptr ? *value : vertex);
    if (value != nullptr) VisitMembers(*value);
  }

 private:
  void Add(Severity severity, const Vertex& vertex, std::string message, Position position) {
    // Without the demand for concrete values, a lack of data is no problem.
    if (severity != Severity::kConflict && check_ != Check::kConcrete) return;
    problems_.push_back(context_.Keep(Problem{severity, std::move(message), position, &vertex}));
  }

  void RequireConcrete(const Vertex& value) {
    if (value.problem != nullptr) return problems_.push_back(value.problem);
    if (value.is_concrete()) return;
    Add(Severity::kIncomplete, value, "incomplete value " + value.Describe(), value.position());
  }

  void VisitMembers(Vertex& value) {
    // Compared with the count after the walk, to learn whether any member had a problem.
    const size_t known = problems_.size();
    for (Vertex* field : value.fields()) {
      if (field->presence == Presence::kRequired && field->label.type == Label::Type::kRegular) {
        Add(Severity::kIncomplete, *field, "field is required but not present", field->position());
      } else if (field->is_data() ||
                 (check_ == Check::kEverything && field->presence == Presence::kRegular)) {
        Visit(*field);
      }
    }
    for (Vertex* element : value.elements()) Visit(*element);
    const bool composite = value.kinds() == kList || value.kinds() == kStruct;
    // Rules are left out when a member has failed, since their verdict would rest on a faulty
    // value.
    if (composite && problems_.size() == known && !value.constraint.rules().empty()) CheckRules(value);
  }

  // The validators of a list or struct can run only now that its members are known.
  void CheckRules(Vertex& value) {
    const std::optional<Datum> datum = TryConcrete(context_, value);
    std::optional<Conflict> conflict = datum ? value.constraint.CheckRules(*datum) : std::nullopt;
    if (!conflict) return;
    // More members could still satisfy the rule. A minimum of one member is incomplete for `{}` or
    // an empty open list, but a conflict for a closed `[]`.
    const bool awaits_data = datum->items.empty() && (value.kinds() == kStruct || value.is_open_list());
    Add(awaits_data ? Severity::kIncomplete : Severity::kConflict, value, std::move(conflict->message),
        conflict->position);
  }

  Context& context_;
  Check check_;
  size_t limit_;
  std::vector<const Problem*> problems_;
};

}  // namespace

const Problem* FirstConflict(Context& context, Vertex& vertex) {
  Inspector inspector(context, Check::kConsistent, 1);
  inspector.Visit(vertex);
  return inspector.problems().empty() ? nullptr : inspector.problems().front();
}

void Validate(Context& context, Vertex& vertex, Check check) {
  Inspector inspector(context, check, SIZE_MAX);
  inspector.Visit(vertex);
  if (inspector.problems().empty()) return;
  Report report;
  for (const Problem* problem : inspector.problems()) report.Add(*problem);
  throw report.ToError();
}

Error Explain(const Problem& problem) {
  Report report;
  report.Add(problem);
  return report.ToError();
}

}  // namespace quarx::cue
