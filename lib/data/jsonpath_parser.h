// The parsed form of a JSONPath template.
#pragma once

#include <optional>
#include <variant>

#include "lib/data/jsonpath.h"

namespace quarx::data {
namespace jsonpath {

struct Step;
using Steps = std::vector<Step>;

struct Literal {
  Value value;
};

struct Key {
  std::string name;
};

// .*
struct Children {};

// ..
struct Descendants {};

struct Index {
  int64_t index;
};

struct Slice {
  std::optional<int64_t> start;
  std::optional<int64_t> end;
  int64_t stride = 1;
};

struct Union {
  std::vector<Steps> choices;
};

// Without an operator, it keeps the items for which `left` finds anything.
struct Filter {
  Steps left;
  std::string op;
  Steps right;
};

struct Step {
  std::variant<Literal, Key, Children, Descendants, Index, Slice, Union, Filter> what;
};

}  // namespace jsonpath

// Text outside braces is an action too, with one literal.
struct JsonPath::Action {
  jsonpath::Steps steps;
  // Of a range.
  std::optional<std::vector<Action>> body;
};

std::vector<JsonPath::Action> ParseJsonPath(std::string_view text);

}  // namespace quarx::data
