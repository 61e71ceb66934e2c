#pragma once

#include <string>

#include "lib/base/process.h"

namespace quarx {

// Sets a variable of this process for the length of a test.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const std::string& value)
      : name_(std::move(name)), before_(GetEnv(name_)) {
    SetEnv(name_, value);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { SetEnv(name_, before_); }

 private:
  std::string name_;
  std::string before_;
};

}  // namespace quarx
