#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "lib/data/value.h"

namespace quarx::kube {

// A number or a text, as in a port (8080, "http") or a share of replicas (2, "25%").
class IntOrString {
 public:
  enum class Rounding { kDown, kUp };

  IntOrString() = default;
  explicit IntOrString(int32_t number) : number_(number) {}
  explicit IntOrString(std::string text) : is_string_(true), text_(std::move(text)) {}

  bool is_string() const { return is_string_; }

  // The number; of a text, the number that it spells, or else 0.
  int32_t IntValue() const;
  std::string String() const;

  // The number as it is, or the percentage of `total`. Throws on a text that is no percentage.
  int64_t Scaled(int32_t total, Rounding rounding) const;

  bool operator==(const IntOrString&) const = default;

  Value ToValue() const;
  static IntOrString FromValue(const Value& value);

 private:
  bool is_string_ = false;
  int32_t number_ = 0;
  std::string text_;
};

}  // namespace quarx::kube
