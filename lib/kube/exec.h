#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "lib/kube/client.h"

namespace quarx::kube {

// A stream that is absent is not asked for.
struct ExecRequest {
  std::string namespace_;
  std::string pod;
  std::string container;
  Strings command;
  // The descriptor that feeds the command's standard input.
  std::optional<int> input;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  // The command gets a terminal, which follows the size of the one behind `out` and carries the error
  // output too. Raw mode is the caller's to set.
  bool tty = false;
};

// Runs a command in a container until it ends. A status other than 0 throws an error of the kind ChildExit.
// A server that speaks only version 4 of the protocol cannot be told that the input has ended.
void Exec(const Client& client, const ExecRequest& request);

}  // namespace quarx::kube
