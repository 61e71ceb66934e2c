#include "src/cmd/addon/install.h"

#include <algorithm>

#include "lib/base/semver.h"
#include "src/cluster/register.h"
#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/hand_over.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/util/addresses.h"
#include "src/util/home.h"
#include "src/util/version.h"

namespace quarx::cmd::addon {
namespace {

constexpr char kExample[] = R"(
    # install an addon with a specified version from default index
    quarx addon install corvel-mysql --version 0.7.0

    # install an addon from default index and skip Dorvane version compatibility check
    quarx addon install corvel-mysql --version 0.7.0 --force

    # install an addon from a specified index
    quarx addon install corvel-mysql --version 0.7.0 --index my-index

    # install an addon with a specified version and cluster chart of different version.
    quarx addon install corvel-mysql --version 0.7.0 --cluster-chart-version 0.7.1

    # install an addon with a specified version and local path.
    quarx addon install corvel-mysql --version 0.7.0 --path /path/to/local/chart)";

std::vector<Addon> OfferedManifests(const InstallOptions& options) {
  // To a scan, the empty name means every add-on.
  if (options.name.empty()) return {};
  if (!options.path.empty()) return ReadManifests(options.path, options.name);
  std::vector<Addon> manifests;
  for (SearchResult& result : SearchIndexes(options.name, options.streams.err)) {
    if (result.index == options.index) manifests.push_back(std::move(result.addon));
  }
  return manifests;
}

// As its label spells it. Empty when none has a semantic version.
std::string NewestVersion(const std::vector<Addon>& manifests) {
  std::optional<SemVer> newest;
  for (const Addon& manifest : manifests) {
    const std::optional<SemVer> version = SemVer::TryParse(GetAddonVersion(manifest));
    if (version && (!newest || *version > *newest)) newest = version;
  }
  return newest ? newest->original() : "";
}

// A bound admits pre-releases only when it names one itself, so ">=1.0.0" becomes ">=1.0.0-0".
std::string AdmittingPrereleases(std::string_view constraint) {
  Strings pieces = Split(constraint, ",");
  for (std::string& piece : pieces) {
    piece = std::string(Trim(piece, " "));
    if (!Contains(piece, "-") && (piece.starts_with('>') || Contains(piece, "<"))) piece += "-0";
  }
  return Join(pieces, ",");
}

bool ValidateVersion(const std::string& constraint, const std::string& platform_version) {
  const auto range = VersionConstraint::Parse(
      Contains(platform_version, "-") ? AdmittingPrereleases(constraint) : constraint);
  return range.Admits(SemVer::Parse(platform_version));
}

// A version that cannot be judged is an error only when it is the last.
bool AllSatisfy(const std::string& constraint, const Strings& platform_versions) {
  for (const std::string& version : platform_versions) {
    try {
      if (!ValidateVersion(constraint, version)) return false;
    } catch (const Error&) {
      if (&version == &platform_versions.back()) throw;
    }
  }
  return true;
}

void Install(InstallOptions& options) {
  // A local path is the way to work offline.
  if (options.path.empty()) AddDefaultIndex(options.streams.out);
  if (options.version.empty()) {
    throw Error("please specify the version, run 'quarx addon search {}' to get the available versions",
                options.name);
  }
  options.Complete();
  options.Validate();
  Process09ClusterDefAndComponentVersions(options.factory.client(), options.addon);
  options.Run();
  Print(options.streams.out, "addon {} installed successfully\n", options.name);
  options.RegisterClusterChart();
}

}  // namespace

void InstallOptions::AddSourceFlags(cli::Command& command) {
  cli::FlagSet& flags = command.flags();
  flags.String("path", path,
               "specify the local path contains addon CRs and needs to be specified when operating offline");
  flags.String("cluster-chart-version", cluster_chart_version,
               "specify the cluster chart version, use the same version as the addon by default");
  // The default is a setting, and reading that is left to the runs that come here.
  command.OnReached([this, &flags](const Strings&) {
    cluster_chart_repo = util::kAddonChartRepoUrl.Get();
    flags.String("cluster-chart-repo", cluster_chart_repo,
                 "specify the repo of cluster chart, use the url of 'dorvane-addons' by default");
  });
}

void InstallOptions::Complete() {
  if (!version.empty() && !SemVer::TryParse(version)) {
    throw Error("the version {} does not comply with the standards", version);
  }
  std::vector<Addon> manifests = OfferedManifests(*this);
  if (version.empty()) version = NewestVersion(manifests);
  if (version.empty()) throw Error("addon '{}' not found in the index '{}'", name, index);

  const auto chosen = std::ranges::find(manifests, version, GetAddonVersion);
  if (chosen == manifests.end()) {
    throw Error("addon '{}-{}' not found in the index '{}'", name, version, index);
  }
  addon = std::move(*chosen);
  if (cluster_chart_version.empty()) cluster_chart_version = version;
}

void InstallOptions::Validate() const {
  const std::string platform_versions = util::GetDorvaneVersion(factory.client());
  if (platform_versions.empty()) throw Error("Dorvane is not yet installed，please install it first");

  const std::string& constraint = ValueOf(addon.metadata.annotations, types::kAddonPlatformVersionAnnotation);
  if (force) {
    streams.out << printer::BoldYellow(
        "Warning: --force flag will skip version checks, which may result in the cluster not running "
        "correctly.\n");
  } else if (constraint.empty()) {
    streams.out << printer::BoldYellow(fmt::format(
        "Warning: The addon {} is missing annotations to validate Dorvane versions.\n"
        "It will automatically skip version checks, which may result in the cluster not running correctly.\n",
        name));
  } else if (!AllSatisfy(constraint, Split(platform_versions, ","))) {
    throw Error(
        "Dorvane version {} does not meet the requirements \"{}\" for addon installation\n"
        "Use --force option to skip this check",
        platform_versions, constraint);
  }
}

void InstallOptions::Run() const { factory.client().Create(addon); }

void InstallOptions::RegisterClusterChart() const {
  cluster::RegisterClusterChart(streams.out, "", name, cluster_chart_version, cluster_chart_repo);
}

cli::CommandPtr NewInstallCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "install ADDON_NAME", .summary = "Install Dorvane addon", .example = kExample});
  auto& options = command->Own<InstallOptions>(factory, streams);
  cli::FlagSet& flags = command->flags();
  flags.Bool("force", options.force, "force install the addon and ignore the version check");
  flags
      .String("version", options.version,
              "specify the addon version to install, run 'quarx addon search <addon-name>' to get the "
              "available versions")
      .Required();
  flags.String("index", options.index, "specify the addon index, use 'dorvane' by default");
  options.AddSourceFlags(*command);
  command->ExpectArgs(cli::ExactArgs(1));
  command->CompleteArgs(AddonNameCompletionFunc);
  command->OnRun([&options](const Strings& args) {
    options.name = args.front();
    Install(options);
  });
  return command;
}

}  // namespace quarx::cmd::addon
