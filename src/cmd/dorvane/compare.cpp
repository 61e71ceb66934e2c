/*
 * Shows how the rendered manifests of two platform versions differ. The run callback first
 * completes the install options, then ValidateCompareVersion settles base and other, and then Run
 * renders both and prints the difference. Rendering is a dry run on a fake configuration, so
 * neither version gets installed.
 */
#include "src/cmd/dorvane/commands.h"
#include "src/platform/install.h"
#include "src/platform/versions.h"
#include "src/util/helm/diff.h"

namespace quarx::cmd::dorvane {
namespace {

constexpr char kExample[] = R"(
  # compare installed Dorvane with specified version
  quarx dorvane compare 0.4.0

  # compare two specified Dorvane version
  quarx dorvane compare 0.4.0 0.5.0)";

constexpr size_t kMaxVersions = 2;

struct CompareOptions {
  platform::InstallOptions install;

  bool details = false;

  std::string base;
  std::string other;

  // With "0.4.0 0.5.0" the first is the base and the second the other version. With "0.5.0" alone,
  // that is the other version, and the installed one becomes the base.
  void ValidateCompareVersion(const Strings& args) {
    if (args.empty()) throw Error("need specify at least one version to compare");
    other = args.back();
    if (args.size() == kMaxVersions) {
      base = args.front();
      if (base == other) throw Error("input version {0} and {0} are same, no need to compare", base);
      return;
    }
    base = platform::RequireVersions(install.client()).platform_version;
    if (base.empty()) throw Error("Dorvane does not exist, please install it first");
    if (base == other) {
      throw Error("input version {} is same with the current version, no need to compare", base);
    }
  }

  void Run() const {
    platform::AddPlatformRepo();
    // Both versions are looked up before the first is rendered, so an unknown one is found early.
    platform::CheckVersionsExist({base, other}, install.streams.err, platform::RepoIndex::kCached);
    const std::string before = Render(base);
    const std::string after = Render(other);
    util::helm::OutputDiff({before, base}, {after, other}, install.streams.out,
                           details ? util::helm::Details::kShow : util::helm::Details::kHide);
  }

  std::string Render(const std::string& version) const {
    // Each call sets up its own options, so the version chosen for one rendering can't carry over
    // to the next.
    util::helm::InstallOpts chart = install.ChartOptions();
    chart.version = version;
    chart.dry_run = true;
    // Includes the custom resource definitions in the manifest, so that changes to them show up in
    // the comparison.
    chart.include_crd = true;
    return chart.Install(util::helm::NewFakeConfig(install.namespace_)).manifest;
  }
};

cli::Completions CompleteVersions(const cli::CompletionRequest& request, std::ostream& warnings) {
  Strings versions;
  // Once two versions are on the line there is nothing left to suggest, so the chart versions are
  // not fetched.
  if (request.args.size() >= kMaxVersions) return versions;
  for (const SemVer& version : platform::GetHelmChartVersions(warnings)) versions.push_back(version.String());
  return versions;
}

}  // namespace

cli::CommandPtr NewCompareCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "compare version [OTHER-VERSION]",
      .summary = "List the changes between two different version Dorvane.",
      .example = kExample,
  });
  auto& options = command->Own<CompareOptions>(factory, streams);
  command->flags().Bool("details", options.details, "show the different details between two dorvane version");
  command->ExpectArgs(cli::MaximumArgs(kMaxVersions));
  command->CompleteArgs(
      [&err = streams.err](const cli::CompletionRequest& request) { return CompleteVersions(request, err); });
  // The order matters: validation may need the client of the completed install options, and Run
  // needs both versions set.
  command->OnRun([&options](const Strings& args) {
    options.install.Complete();
    options.ValidateCompareVersion(args);
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
