#pragma once

#include <string>

#include "lib/kube/factory.h"
#include "lib/term/streams.h"
#include "src/util/command_line.h"
#include "src/util/helm/config.h"

namespace quarx::platform {

// What every operation on the platform needs.
struct Options {
  kube::Factory& factory;
  term::Streams streams;
  // Its namespace is that of the release, once that is known.
  util::helm::Config helm_cfg;
  std::string namespace_;
  // Of the wait for the chart, and again of that for the add-ons.
  Duration timeout{0};
  bool wait = false;
  bool wait_addons = false;
  // Those of the running command, for telling the user how to run it again.
  util::FlagWords given_flags;

  // The first step of a command: sends the log to its file, and points Helm at the factory's cluster.
  void Complete();
  // Keeps the flags that the command line held, but not the chart's credentials.
  void RememberFlags(const cli::FlagSet& flags);

  const kube::Client& client() const { return factory.client(); }
  // A command for the user that goes to the same cluster.
  util::CommandLine Command(std::string_view words) const { return util::CommandFor(factory.flags(), words); }
  // The running command, such as "quarx dorvane upgrade", again: with the flags that it was given.
  util::CommandLine Again(std::string_view words) const {
    return util::CommandFor(factory.flags(), words, given_flags);
  }
};

}  // namespace quarx::platform
