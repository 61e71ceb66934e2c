#pragma once

#include <deque>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "lib/cue/closedness.h"
#include "lib/cue/vertex.h"

namespace quarx::cue {

// The kind of an Error that makes one value fail. An Error of no kind counts as a conflict.
struct Failure {
  Severity severity;
  Position position;
};

// The kind of an Error that ends the whole evaluation: it is too deep or too long.
struct Exhausted {};

// Owns a text and all that is evaluated from it, and bounds the work. The graph is full of cycles, so
// nothing in it is freed before the end.
class Context {
 public:
  // Counts one level of recursion.
  class Descent {
   public:
    explicit Descent(Context& context);
    Descent(const Descent&) = delete;
    Descent& operator=(const Descent&) = delete;
    ~Descent() { --context_.depth_; }

   private:
    Context& context_;
  };

  explicit Context(std::string_view text);

  Source& source() { return source_; }

  // A step is a short time or a few dozen bytes. Once it has thrown, Charge always throws.
  void Charge(size_t steps);
  void Charge(const Datum& datum);
  // Allows the work that is reasonable for an input of this size.
  void Grant(size_t bytes);

  // A vertex that is no member of any other.
  Vertex& NewVertex(std::vector<Conjunct> conjuncts);
  Vertex& NewMember(Vertex& parent, Label label);
  // A vertex without conjuncts in the place of another.
  Vertex& NewSubstitute(const Vertex& original);

  const Datum& Keep(Datum datum) { return *source_.Keep(std::move(datum)); }
  const Environment* Keep(Environment environment) { return &environments_.emplace_back(environment); }
  const Closure* Keep(Closure closure) { return &closures_.emplace_back(closure); }
  const Trail* Keep(Trail trail) { return &trails_.emplace_back(trail); }
  const Problem* Keep(Problem problem);

  const Regex& Compiled(const std::string& pattern);
  // The vertex of a let declaration in one instance of its struct.
  Vertex& Bound(const Expr& value, const Environment* environment);

 private:
  [[noreturn]] void GiveUp(std::string_view reason);

  Source source_;
  std::deque<Vertex> vertices_;
  std::deque<Environment> environments_;
  std::deque<Closure> closures_;
  std::deque<Trail> trails_;
  std::deque<Problem> problems_;
  std::unordered_map<std::string, Regex> regexes_;
  std::map<std::pair<const Expr*, const Environment*>, Vertex*> lets_;
  size_t steps_left_ = 0;
  int depth_ = 0;
  std::string_view gave_up_;
};

}  // namespace quarx::cue
