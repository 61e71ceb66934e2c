/*
 * Runs a preflight from the rules to the report: it loads the specs, collects data, analyzes it
 * and shows the results. A failed check travels the same way as a broken step, as an exception:
 * ShowReport throws it, and Preflight turns it into an error of the preflight type. Run picks one
 * stream for the progress and passes it down, so that the spinners and the notice about missing
 * data stay out of a report in JSON or YAML.
 */
#include "src/preflight/preflight.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/net/url.h"
#include "src/preflight/collect.h"
#include "src/preflight/output.h"
#include "src/spinner/spinner.h"
#include "src/util/errors.h"
#include "src/util/provider.h"
#include "src/util/source.h"
#include "src/util/version.h"

namespace quarx::preflight {
namespace {

// Tells the user what to check in place of the step's own error, which goes to the log.
template <class Step>
void Require(const char* advice, const Step& step) {
  if (const std::optional<Error> failure = util::FailureOf(step)) {
    log::V(1, "{}: {}", advice, *failure);
    throw Error(advice);
  }
}

util::K8sProvider FindProvider(kube::Factory& factory) {
  // A pointer, since the first step has to set it from inside its lambda and the later steps use
  // it.
  const kube::Client* client = nullptr;
  Require("init k8s client failed, please check the kubeconfig", [&] { client = &factory.client(); });
  util::VersionInfo info;
  Require("get k8s version of server failed, please check accessibility to k8s", [&] {
    info = util::GetVersionInfo(client);
    // GetVersionInfo hands back its error as a value. It is thrown here so that Require logs it
    // and gives the advice instead.
    if (info.error) throw Error(*info.error);
  });
  util::K8sProvider provider = util::K8sProvider::kUnknown;
  Require("get k8s cloud provider failed, please check accessibility to k8s",
          [&] { provider = util::GetK8sProvider(info.versions.kubernetes_version, *client); });
  return provider;
}

Specs LoadRules(const PreflightOptions& options, const Strings& sources) {
  if (sources.empty()) {
    // Without sources the rules depend on the provider, so the cluster must be reachable before
    // any rules are loaded.
    return LoadPreflightSpec(LoadVendorCheckYaml(util::String(FindProvider(options.factory))));
  }
  std::vector<RuleFile> files;
  for (const std::string& source : sources) {
    // The redacted form serves only as the name of the rule file; the content is read from the
    // source as given.
    files.push_back({source == "-" ? "standard input" : net::RedactedUrl(source),
                     util::MultipleSourceComponents(source, options.streams.in)});
  }
  return LoadPreflightSpec(files);
}

// Formats in which standard output holds the results alone, for programs to read.
bool IsReportOnly(const PreflightOptions& options) {
  return options.format == "json" || options.format == "yaml";
}

// To standard output, or to the file of -o; the progress stays on `progress` either way. Throws once it is
// written, if a check failed.
void ShowReport(const PreflightOptions& options, const AnalyzeResults& results, std::ostream& progress) {
  const PassedChecks passed = options.verbose ? PassedChecks::kShown : PassedChecks::kHidden;
  bool failed = false;
  if (options.output_file.empty()) {
    failed = ShowTextResults(results, options.format, passed, options.streams.out, progress);
  } else {
    // The report is built in memory first, so the file is not touched if printing throws. The
    // stream is no terminal either, so the headings stay plain.
    std::ostringstream report;
    failed = ShowTextResults(results, options.format, passed, report, progress);
    WriteFile(options.output_file, report.str());
  }
  // Comes last, so that the user has the report, on screen or in the file, even when the run ends
  // in an error.
  if (failed) throw Error("Failed items were found. Please resolve the failed items and try again.");
}

void Run(const PreflightOptions& options, const Specs& specs, const helm::ValueOptions& values) {
  std::ostream& progress = IsReportOnly(options) ? options.streams.err : options.streams.out;
  spinner::Spinner spinner(progress, spinner::SpinnerMsg("Collecting data from cluster"));
  const Collected collected =
      CollectPreflight(options.factory, specs, {options.streams.err, options.verbose});
  spinner.Success();

  AnalyzeResults results;
  // A part of `collected` is present only if its spec had collectors, which is what allows the
  // spec to be dereferenced here and below.
  if (collected.cluster) results = AnalyzeCluster(specs.cluster->spec, *collected.cluster, values);
  if (collected.host) {
    // The results of the host follow those of the cluster, and the sections of the report keep
    // that order.
    std::ranges::move(AnalyzeHost(specs.host->spec, *collected.host), std::back_inserter(results));
  }
  // Ends the run without an error and without writing the output file.
  if (results.empty()) {
    Print(progress, "no data has been collected\n");
    return;
  }
  ShowReport(options, results, progress);
}

}  // namespace

void PreflightOptions::Preflight(const Strings& sources, const helm::ValueOptions& values) const {
  // Returns before any rules are read, so with `force` even wrong sources cause no error.
  if (force) return;
  // LoadRules is called inside the step, so an error in the rules gets the same type as one from
  // the run. Only the message of the failure is carried over.
  if (const auto failure = util::FailureOf([&] { Run(*this, LoadRules(*this, sources), values); })) {
    throw util::NewError(util::ErrorType::kPreflightCommon, failure->message());
  }
}

}  // namespace quarx::preflight
