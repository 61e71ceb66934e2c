// What the fuzz targets share. A target may refuse its input by throwing an Error; any other exception, a
// sanitizer's report or a failed Require is a finding.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/data/value.h"

namespace quarx::fuzz {

[[noreturn]] void Fail(std::string_view finding);

inline void Require(bool holds, std::string_view property) {
  if (!holds) Fail(fmt::format("it does not hold that {}", property));
}

// Requires that `read` takes the text that was `written` for `value`, and finds that value in it.
void RequireReadsBack(const Value& value, const std::string& written, Value (*read)(std::string_view));

// For a step that has no right to refuse.
template <class Step>
auto MustSucceed(Step&& step) {
  try {
    return step();
  } catch (const Error& error) {
    Fail(error.message());
  }
}

// For a step whose refusal must not keep the input from the next one.
template <class Step>
void Attempt(Step&& step) {
  try {
    step();
  } catch (const Error&) {
    // Refusing is a right answer.
  }
}

// Hands out the parts of an input, between which stand lines of "%%". Those beyond the last are empty.
class Parts {
 public:
  explicit Parts(std::string_view input) : rest_(input) {}

  bool done() const { return rest_.empty(); }
  // A copy without a final zero, so that reading past its end is noticed.
  std::string_view Next();
  // The next part, read as YAML.
  Value NextValue();

 private:
  std::string_view rest_;
  std::vector<std::vector<char>> copies_;
};

}  // namespace quarx::fuzz
