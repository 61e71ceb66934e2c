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

  // The first step of a command: sends the log to its file, and points Helm at the factory's cluster.
  void Complete();

  const kube::Client& client() const { return factory.client(); }
  // A command for the user that goes to the same cluster.
  util::CommandLine Command(std::string_view words) const { return util::CommandFor(factory.flags(), words); }
};

}  // namespace quarx::platform
