#pragma once

#include <cstdint>
#include <string>

#include "lib/data/record.h"

namespace quarx::apps::v1 {

// How far the operator has come with a definition. Several kinds have this status, or begin theirs with it.
struct DefinitionStatus {
  int64_t observedGeneration = 0;
  std::string phase;
  std::string message;

  static data::FieldTable Fields();
};

}  // namespace quarx::apps::v1
