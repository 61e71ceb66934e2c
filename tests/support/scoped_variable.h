#pragma once

#include <string>

#include <sys/stat.h>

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

// Sets the mask of new files' permissions of this process, and of the programs it starts, for a scope.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : before_(umask(mask)) {}
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;
  ~ScopedUmask() { umask(before_); }

 private:
  mode_t before_;
};

}  // namespace quarx
