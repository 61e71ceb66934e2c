// Running a command in a container of a pod.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "lib/kube/factory.h"
#include "lib/kube/pod.h"
#include "lib/term/streams.h"

namespace quarx::action {

struct ExecOptions {
  kube::Factory& factory;
  term::Streams streams;

  // When absent, the pod of that name is fetched from the namespace in effect.
  std::optional<kube::Pod> pod;
  std::string pod_name;
  // Empty means the pod's default container.
  std::string container_name;
  Strings command;
  // The command reads the process's standard input, and gets a terminal if that is one.
  bool attach_input = true;
  bool tty = true;
  // No notes about the choice of the container and the lack of a terminal.
  bool quiet = false;

  // A status other than 0 throws an error of the kind ChildExit.
  void Run() { RunWithRedirect(&streams.out, &streams.err); }

  // A stream that is null is not asked for.
  void RunWithRedirect(std::ostream* out, std::ostream* err);
};

}  // namespace quarx::action
