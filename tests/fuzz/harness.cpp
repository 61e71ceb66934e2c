/*
 * Turns a broken property into an abort, which no handler for Error can swallow, and cuts one
 * input into parts.
 */
#include "tests/fuzz/harness.h"

#include <cstdlib>

#include "lib/base/format.h"
#include "lib/data/yaml.h"
#include "lib/helm/values.h"

namespace quarx::fuzz {
namespace {

// The shortest digits of a large float read back as an integer that is only close to it.
Value AsFloats(Value value) {
  helm::FloatNumbers(value);
  return value;
}

}  // namespace

void Fail(std::string_view finding) {
  fmt::print(stderr, "FINDING: {}\n", finding);
  std::abort();
}

void RequireReadsBack(const Value& value, const std::string& written, Value (*read)(std::string_view)) {
  try {
    const Value again = read(written);
    if (data::Equal(AsFloats(value), AsFloats(again))) return;
    // Caught just below, so a wrong value and a refusal to read end in the same report.
    throw Error("it reads back as {}", Quote(data::FormatValue(again)));
  } catch (const Error& error) {
    Fail(fmt::format("{} is written {}: {}", Quote(data::FormatValue(value)), Quote(written), error));
  }
}

std::string_view Parts::Next() {
  // With no separator left, the whole rest is the part: "a\n%%\nb" gives "a", then "b", then empty
  // parts.
  const auto [part, rest] = Cut(rest_, "\n%%\n").value_or(std::pair(rest_, std::string_view()));
  rest_ = rest;
  // Growth of copies_ moves the inner vectors but not their characters, so views handed out
  // earlier stay valid while this object lives.
  const std::vector<char>& copy = copies_.emplace_back(part.begin(), part.end());
  return {copy.data(), copy.size()};
}

Value Parts::NextValue() { return data::ParseYaml(Next()); }

}  // namespace quarx::fuzz
