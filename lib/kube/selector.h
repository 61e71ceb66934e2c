// Label selectors: "app=db,tier in (a,b),!legacy".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/base/strings.h"

namespace quarx::kube {

struct LabelSelector;

// One condition on one label.
class Requirement {
 public:
  enum class Operator {
    kExists,
    kDoesNotExist,
    kEquals,
    kDoubleEquals,
    kNotEquals,
    kIn,
    kNotIn,
    kGreaterThan,
    kLessThan
  };

  // Throws on an invalid key or value, and on a number of values that does not suit the operator.
  Requirement(std::string key, Operator op, Strings values = {});

  const std::string& key() const { return key_; }
  Operator op() const { return op_; }
  // Sorted, without repetitions.
  const Strings& values() const { return values_; }

  bool Matches(const StringMap& labels) const;
  std::string String() const;

 private:
  void CheckValues() const;

  std::string key_;
  Operator op_;
  Strings values_;
};

// Requirements that must all hold; without any, it matches everything.
class Selector {
 public:
  // These throw on what the API server would refuse.
  static Selector Parse(std::string_view text);
  static Selector FromLabels(const StringMap& labels);
  static Selector FromRecord(const LabelSelector& record);

  void Add(Requirement requirement);

  bool empty() const { return requirements_.empty(); }
  // In the order of their keys.
  const std::vector<Requirement>& requirements() const { return requirements_; }

  bool Matches(const StringMap& labels) const;
  std::string String() const;

 private:
  std::vector<Requirement> requirements_;
};

// "a=1,b=2", without any check.
std::string FormatLabels(const StringMap& labels);

}  // namespace quarx::kube
