#include "lib/data/jsonpath.h"

#include <compare>

#include "lib/base/error.h"
#include "lib/data/extent.h"
#include "lib/data/json.h"
#include "lib/data/jsonpath_parser.h"

namespace quarx::data {
namespace {

using namespace jsonpath;
using Results = std::vector<const Value*>;

// Unions, descents and ranges multiply, so a short path can ask for endless work. That is counted as copies
// are, and may grow with the document.
class Budget {
 public:
  explicit Budget(const Value& root) : root_(root) {}

  void Spend(size_t weight) {
    constexpr size_t kWorkPerWeight = 100;
    spent_ += weight;
    if (spent_ <= kCopyBudget) return;
    if (!root_weight_) root_weight_ = Measure(root_).weight;
    if (spent_ > kWorkPerWeight * *root_weight_) throw Error("the path takes too much work to follow");
  }

  void Visit(size_t values) {
    constexpr size_t kVisitWeight = 64;
    Spend(values * kVisitWeight);
  }

 private:
  const Value& root_;
  std::optional<size_t> root_weight_;
  size_t spent_ = 0;
};

const Array& ItemsOf(const Value& value) {
  if (!value.is_array()) throw Error("{} is not array or slice", TypeName(value));
  return value.get_array();
}

// Counts a negative index from the end.
int64_t Position(int64_t index, const Array& items) { return index < 0 ? index + std::ssize(items) : index; }

void CheckBounds(int64_t position, const Array& items) {
  if (position < 0 || position >= std::ssize(items)) {
    throw Error("array index out of bounds: index {}, length {}", position, items.size());
  }
}

std::partial_ordering Order(const Value& a, const Value& b) {
  if (AsInt(a) && AsInt(b)) return *AsInt(a) <=> *AsInt(b);
  if (a.is_number() && b.is_number()) return *AsNumber(a) <=> *AsNumber(b);
  if (a.is_string() && b.is_string()) return GetString(a) <=> GetString(b);
  if (a.is_bool() && b.is_bool()) return a.get_bool() <=> b.get_bool();
  throw Error("incompatible types for comparison");
}

bool Holds(std::partial_ordering order, std::string_view op) {
  if (order == 0) return op != "!=" && op.ends_with('=');
  return op == "!=" || op.starts_with(order < 0 ? '<' : '>');
}

class Evaluator {
 public:
  Evaluator(MissingKeys missing, Budget& budget) : missing_(missing), budget_(budget) {}

  // Appends the results of each action that is run.
  void Run(const std::vector<JsonPath::Action>& actions, const Value& current,
           std::vector<Results>& out) const {
    for (const JsonPath::Action& action : actions) {
      Results results = Follow(action.steps, {&current});
      if (!action.body) {
        out.push_back(std::move(results));
        continue;
      }
      for (const Value* item : results) Run(*action.body, *item, out);
    }
  }

 private:
  Results Follow(const Steps& steps, Results values) const {
    for (const Step& step : steps) {
      budget_.Visit(1 + values.size());
      values = std::visit([&](const auto& what) { return Apply(what, values); }, step.what);
    }
    budget_.Visit(1 + values.size());
    return values;
  }

  void AppendChildren(Results& results, const Value& value) const {
    budget_.Visit(GetArray(value).size() + GetObject(value).size());
    for (const Value& item : GetArray(value)) results.push_back(&item);
    for (const auto* entry : SortedEntries(GetObject(value))) results.push_back(&entry->value());
  }

  // Only values that hold others are of use to the step that follows.
  void AppendHolders(Results& results, const Value& value) const {
    Results children;
    AppendChildren(children, value);
    if (!children.empty()) results.push_back(&value);
    for (const Value* child : children) AppendHolders(results, *child);
  }

  static Results Apply(const Literal& literal, const Results& values) {
    return Results(values.size(), &literal.value);
  }

  Results Apply(const Key& key, const Results& values) const {
    Results results;
    for (const Value* value : values) {
      if (const Value* member = Find(*value, {key.name})) results.push_back(member);
    }
    if (results.empty() && !values.empty() && missing_ == MissingKeys::kFail) {
      throw Error("{} is not found", key.name);
    }
    return results;
  }

  Results Apply(Children, const Results& values) const {
    Results results;
    for (const Value* value : values) AppendChildren(results, *value);
    return results;
  }

  Results Apply(Descendants, const Results& values) const {
    Results results;
    for (const Value* value : values) AppendHolders(results, *value);
    return results;
  }

  static Results Apply(Index index, const Results& values) {
    Results results;
    for (const Value* value : values) {
      if (value->is_null()) continue;
      const Array& items = ItemsOf(*value);
      const int64_t position = Position(index.index, items);
      CheckBounds(position, items);
      results.push_back(items.data() + position);
    }
    return results;
  }

  Results Apply(const Slice& slice, const Results& values) const {
    Results results;
    for (const Value* value : values) {
      if (value->is_null()) continue;
      const Array& items = ItemsOf(*value);
      const int64_t start = Position(slice.start.value_or(0), items);
      const int64_t end = Position(slice.end.value_or(std::ssize(items)), items);
      if (start == end) continue;
      CheckBounds(start, items);
      if (start > end) throw Error("starting index {} is greater than ending index {}", start, end);
      CheckBounds(end - 1, items);
      budget_.Visit(static_cast<size_t>(end - start));
      for (int64_t at = start; at < end; at += std::min(slice.stride, end)) {
        results.push_back(items.data() + at);
      }
    }
    return results;
  }

  Results Apply(const Union& subscripts, const Results& values) const {
    Results results;
    for (const Steps& choice : subscripts.choices) {
      const Results chosen = Follow(choice, values);
      results.insert(results.end(), chosen.begin(), chosen.end());
    }
    return results;
  }

  Results Apply(const Filter& filter, const Results& values) const {
    Results results;
    for (const Value* value : values) {
      if (!value->is_array()) {
        throw Error("{} is not array or slice and cannot be filtered", FormatValue(*value));
      }
      for (const Value& item : value->get_array()) {
        if (Passes(filter, item)) results.push_back(&item);
      }
    }
    return results;
  }

  bool Passes(const Filter& filter, const Value& item) const {
    if (filter.op.empty()) {
      return !Evaluator(MissingKeys::kAllow, budget_).Follow(filter.left, {&item}).empty();
    }
    const Results left = Follow(filter.left, {&item});
    const Results right = Follow(filter.right, {&item});
    if (left.empty() || right.empty()) return false;
    if (left.size() > 1 || right.size() > 1) throw Error("can only compare one element at a time");
    return Holds(Order(*left.front(), *right.front()), filter.op);
  }

  MissingKeys missing_;
  Budget& budget_;
};

}  // namespace

JsonPath::JsonPath(std::string_view text, MissingKeys missing)
    : actions_(std::make_shared<const std::vector<Action>>(ParseJsonPath(text))), missing_(missing) {}

JsonPath JsonPath::FromExpression(std::string_view expression, MissingKeys missing) {
  if (expression.starts_with('{') && expression.ends_with('}')) {
    expression = expression.substr(1, expression.size() - 2);
  }
  const bool lacks_dot = expression.find_first_not_of(".$@[") == 0;
  return JsonPath(fmt::format("{{{}{}}}", lacks_dot ? "." : "", expression), missing);
}

std::string JsonPath::Render(const Value& root) const {
  std::vector<Results> groups;
  Budget budget(root);
  Evaluator(missing_, budget).Run(*actions_, root, groups);
  std::string out;
  for (const Results& group : groups) {
    std::string_view gap;
    for (const Value* value : group) {
      const std::string text =
          value->is_structured() || value->is_null() ? ToJson(*value) : FormatValue(*value);
      budget.Spend(text.size());
      out.append(std::exchange(gap, " ")).append(text);
    }
  }
  return out;
}

std::vector<const Value*> JsonPath::Find(const Value& root) const {
  std::vector<Results> groups;
  Budget budget(root);
  Evaluator(missing_, budget).Run(*actions_, root, groups);
  Results results;
  for (const Results& group : groups) results.insert(results.end(), group.begin(), group.end());
  return results;
}

}  // namespace quarx::data
