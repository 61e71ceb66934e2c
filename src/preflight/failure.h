#pragma once

#include <optional>

#include "lib/base/error.h"

namespace quarx::preflight {

// For a step whose failure is reported while the run goes on. An interruption is thrown all the same.
template <class Step>
std::optional<Error> FailureOf(const Step& step) {
  try {
    step();
    return std::nullopt;
  } catch (const Error& error) {
    if (error.Is<Interrupted>()) throw;
    return error;
  }
}

}  // namespace quarx::preflight
