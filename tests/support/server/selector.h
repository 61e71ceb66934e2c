#pragma once

#include "tests/support/server/api_request.h"
#include "tests/support/server/resource.h"

namespace quarx::apiserver {

// The objects that a request picks by its namespace, its label selector and its field selector.
class Selector {
 public:
  // Throws a refusal when a selector is malformed.
  Selector(const Resource& resource, const ApiRequest& request);

  bool Matches(const Value& object) const;

 private:
  enum class Operator { kIn, kNotIn, kExists, kAbsent, kGreater, kLess };

  struct Requirement {
    Strings path;
    Operator op = Operator::kIn;
    Strings values;

    bool HoldsFor(const std::optional<std::string>& value) const;
  };

  class LabelParser;

  void AddField(const Resource& resource, std::string_view term);

  std::vector<Requirement> labels_;
  std::vector<Requirement> fields_;
};

}  // namespace quarx::apiserver
