// JSONPath in kubectl's dialect: a text with actions in braces.
//
//   {range .items[?(@.spec.replicas>1)]}{.metadata.name}{"\t"}{.spec.ports[0:2].port}{"\n"}{end}
//
// "$" and "@" both stand for the current value, which inside a range is the item.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/value.h"

namespace quarx::data {

// What a key that matches nothing gives: no result, or the error "<key> is not found".
enum class MissingKeys { kAllow, kFail };

class JsonPath {
 public:
  // Throws when the template is malformed.
  explicit JsonPath(std::string_view text, MissingKeys missing = MissingKeys::kAllow);

  // For an expression that may lack its braces and first dot, as in "$.a[0]", ".spec.size" or
  // "metadata.name".
  static JsonPath FromExpression(std::string_view expression, MissingKeys missing = MissingKeys::kAllow);

  // Results of one action stand a blank apart; lists and objects are written as JSON. This and Find throw on
  // an index out of bounds, on a step that does not suit its value, and when the work is beyond all reason.
  std::string Render(const Value& root) const;

  // The results of all the actions. They point into `root` or, for literals, into this path.
  std::vector<const Value*> Find(const Value& root) const;

  struct Action;

 private:
  std::shared_ptr<const std::vector<Action>> actions_;
  MissingKeys missing_;
};

}  // namespace quarx::data
