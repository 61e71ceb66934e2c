// The preflight checks: whether the cluster and this machine are fit for the platform. Rule documents are
// loaded (specs.h), the facts they ask for are collected (collect.h) and judged (analyze.h), and the results
// are printed (output.h).
#pragma once

#include <string>

#include "lib/base/strings.h"
#include "lib/helm/value_options.h"
#include "lib/kube/factory.h"
#include "lib/term/streams.h"

namespace quarx::preflight {

struct PreflightOptions {
  kube::Factory& factory;
  term::Streams streams;

  // "json", "yaml", or "quarx" for the summary that fits among the steps of an install.
  std::string format = "quarx";
  // Shows the progress, and the checks that passed.
  bool verbose = false;
  // Skips the whole run.
  bool force = false;
  // Where the results go in place of standard output.
  std::string output_file;

  // Runs the rules in `sources` (files, URLs or "-"), or without any the built-in ones for the cluster's
  // provider. The taints of the nodes are held against the tolerations in `values`. Throws an error of the
  // type kPreflightCommon when a check fails or the run breaks off; warnings are only printed.
  void Preflight(const Strings& sources, const helm::ValueOptions& values) const;
};

}  // namespace quarx::preflight
