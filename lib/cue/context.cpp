/*
 * Hands out the objects of an evaluation and keeps it within limits of depth and work. Memory and
 * time are drawn from one budget of steps, which Grant fills by the size of the input and Charge
 * empties. Once a limit is hit, the first reason is kept and later charges fail with it, so an
 * error that is caught on the way cannot revive the evaluation.
 */
#include "lib/cue/context.h"

#include <algorithm>

namespace quarx::cue {
namespace {

constexpr int kMaxDepth = 1000;
constexpr size_t kBytesPerStep = 32;
constexpr size_t kBaseSteps = 3'000'000;
constexpr size_t kStepsPerInputByte = 10;
// The cap takes effect from an input of 1.3 million bytes, as 3 million base steps and 13 million
// for the bytes reach it.
constexpr size_t kMaxSteps = 16'000'000;
constexpr size_t kStepsPerRegex = 100;

}  // namespace

Context::Descent::Descent(Context& context) : context_(context) {
  // Both checks come before the increment: if the constructor throws, the destructor does not run
  // and could not undo it.
  if (context.depth_ >= kMaxDepth) context.GiveUp("evaluation is nested too deeply");
  context.Charge(1);
  ++context.depth_;
}

Context::Context(std::string_view text) : source_(text) { Grant(text.size()); }

void Context::GiveUp(std::string_view reason) {
  // Only a view is stored, so a reason must be a literal or live as long as the context.
  if (gave_up_.empty()) gave_up_ = reason;
  throw Error(std::string(gave_up_)).With(Exhausted{});
}

void Context::Charge(size_t steps) {
  if (steps > steps_left_ || !gave_up_.empty()) GiveUp("evaluation takes too many steps");
  steps_left_ -= steps;
}

void Context::Charge(const Datum& datum) {
  // Arithmetic takes time in the square of the digits.
  const size_t words = datum.number.width() / kBytesPerStep;
  // A number 320 bytes wide has 10 words and adds 100 steps.
  Charge(Footprint(datum) / kBytesPerStep + words * words);
}

void Context::Grant(size_t bytes) {
  steps_left_ = std::min(steps_left_ + kBaseSteps + bytes * kStepsPerInputByte, kMaxSteps);
}

Vertex& Context::NewVertex(std::vector<Conjunct> conjuncts) {
  Charge((sizeof(Vertex) + conjuncts.size() * sizeof(Conjunct)) / kBytesPerStep);
  // A deque does not move its elements when it grows at the end, so references to earlier vertices
  // stay valid.
  Vertex& vertex = vertices_.emplace_back();
  vertex.conjuncts = std::move(conjuncts);
  return vertex;
}

Vertex& Context::NewMember(Vertex& parent, Label label) {
  if (parent.depth >= kMaxNesting) GiveUp("value is nested too deeply");
  Vertex& member = NewVertex({});
  member.parent = &parent;
  member.label = label;
  member.depth = parent.depth + 1;
  return member;
}

Vertex& Context::NewSubstitute(const Vertex& original) {
  Vertex& substitute = NewVertex({});
  substitute.parent = original.parent;
  substitute.label = original.label;
  substitute.index = original.index;
  substitute.depth = original.depth;
  return substitute;
}

const Problem* Context::Keep(Problem problem) {
  Charge((sizeof problem + problem.message.size()) / kBytesPerStep);
  return &problems_.emplace_back(std::move(problem));
}

const Regex& Context::Compiled(const std::string& pattern) {
  if (const auto known = regexes_.find(pattern); known != regexes_.end()) return known->second;
  Charge(kStepsPerRegex + pattern.size());
  // References to elements of an unordered_map survive rehashing, so the result can be held while
  // other patterns are added.
  return regexes_.emplace(pattern, Regex(pattern)).first->second;
}

Vertex& Context::Bound(const Expr& value, const Environment* environment) {
  Vertex*& vertex = lets_[{&value, environment}];
  // What was incomplete while the struct was being built may be complete by now.
  const bool worth_retrying = vertex != nullptr && vertex->problem != nullptr && !vertex->has_conflict();
  // A retry puts a new vertex into the map. The old one stays in vertices_, so those who still
  // refer to it are not left dangling.
  if (vertex == nullptr || worth_retrying) {
    vertex = &NewVertex({{.expr = &value, .environment = environment}});
  }
  return *vertex;
}

}  // namespace quarx::cue
