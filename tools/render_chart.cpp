// Prints what `helm template` prints for a chart in a folder or an archive.
#include <iostream>

#include "lib/cli/command.h"
#include "lib/cli/execute.h"
#include "lib/helm/dependencies.h"
#include "lib/helm/loader.h"
#include "lib/helm/render.h"
#include "lib/helm/value_options.h"

namespace quarx {
namespace {

// Renders one chart with the given flags and writes the manifests to standard output. main binds
// the flags to the fields of a single Options, and the command's callback then calls Run with the
// two arguments. Run merges the user's values, loads and checks the chart, resolves its
// dependencies and renders it. Each failure is thrown as an Error, which main prints to standard
// error before exiting with 1.
struct Options {
  helm::RenderOptions render;
  helm::ValueOptions values;
  std::string kube_version;
  Strings api_versions;

  // Parsing writes straight into these fields, so Run needs no further hand-over, but the Options
  // must outlive the command.
  void Declare(cli::FlagSet& flags) {
    flags.String("namespace", render.release.namespace_, "The namespace of the release").Short('n');
    flags.StringSlice("values", values.value_files, "A YAML file of values").Short('f');
    flags.StringArray("set", values.values, "Values, as in a=1,b.c=two");
    flags.StringArray("set-string", values.string_values, "Values that are all texts");
    flags.StringArray("set-file", values.file_values, "Values read from files, as in a=path");
    flags.StringArray("set-json", values.json_values, "Values written as JSON");
    flags.String("kube-version", kube_version, "The version of Kubernetes to assume");
    flags.StringSlice("api-versions", api_versions, "Further API versions to assume").Short('a');
    flags.Bool("include-crds", render.include_crds, "Print the files of crds/ too");
    flags.Bool("skip-schema-validation", render.skip_schema_validation,
               "Do not check the values against their schema");
  }

  void Run(const std::string& name, const std::string& path) {
    render.release.name = name;
    // Empty means that the flag wasn't given, and the version already in render then stands.
    if (!kube_version.empty()) {
      try {
        render.capabilities.kube_version = helm::ParseKubeVersion(kube_version);
      } catch (const Error& error) {
        throw Error("invalid kube version '{}': {}", kube_version, error.message()).CausedBy(error);
      }
    }
    for (const std::string& version : api_versions) render.capabilities.api_versions.push_back(version);
    const Object user_values = values.Merge();
    helm::Chart chart = helm::LoadChart(path);
    if (chart.IsLibrary()) throw Error("library charts are not installable");
    // Goes to standard error, so that standard output holds nothing but manifests.
    if (chart.metadata.deprecated) std::cerr << "WARNING: This chart is deprecated\n";
    WithContext(
        "An error occurred while checking for chart dependencies. You may need to run `helm dependency "
        "build` "
        "to fetch missing dependencies",
        [&] { helm::CheckDependencies(chart); });
    helm::ValidateReleaseName(name);
    helm::ProcessDependencies(chart, user_values);
    // From here on this local hides the field of the same name, which is why the flags are merged
    // above, while the field can still be reached.
    const Object values = helm::PrepareValues(chart, user_values, render);
    helm::Rendered rendered;
    // Covers the rendering step alone: errors from loading, dependencies or preparing values go
    // out without the hint about --debug.
    try {
      rendered = helm::RenderPrepared(chart, values, render);
    } catch (const Error& error) {
      // Helm adds this once it has begun to render, whatever went wrong there.
      throw Error("{}\n\nUse --debug flag to render out invalid YAML", error.message()).CausedBy(error);
    }
    std::cout << helm::FormatRendered(std::move(rendered));
    // Flushing here turns a failed write, as on a full disk, into an error and exit code 1.
    if (!std::cout.flush()) throw Error("cannot write to standard output");
  }
};

}  // namespace
}  // namespace quarx

int main(int argc, char** argv) {
  using namespace quarx;
  Options options;
  cli::Command command(
      {.use = "render-chart NAME CHART", .summary = "Render a chart as `helm template` does."});
  options.Declare(command.flags());
  command.ExpectArgs(cli::ExactArgs(2));
  // Indexing both arguments relies on the exact count of two demanded above.
  command.OnRun([&](const Strings& args) { options.Run(args[0], args[1]); });
  try {
    cli::Execute(command, Strings(argv + 1, argv + argc), term::StandardStreams());
  } catch (const Error& error) {
    std::cerr << "Error: " << error.message() << '\n';
    return 1;
  }
  return 0;
}
