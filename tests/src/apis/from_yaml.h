#pragma once

#include <string_view>

#include "lib/data/record.h"
#include "lib/data/yaml.h"
#include "tests/support/matchers.h"

namespace quarx {

// Refuses unknown keys, so that a misspelt one cannot let a test pass.
template <data::Record T>
T FromYaml(std::string_view yaml) {
  return data::Decode<T>(data::ParseYaml(yaml), {.unknown_keys = data::UnknownKeys::kFail});
}

}  // namespace quarx
