#include "src/util/version.h"

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "src/cmd/root/commands.h"
#include "src/util/build_info.h"

namespace quarx::cmd::root {
namespace {

std::optional<SemVer> ParseVersion(std::string_view owner, std::string_view version) {
  try {
    return SemVer::ParseLenient(version);
  } catch (const Error& error) {
    log::V(1, "failed to parse {} version: {}", owner, error);
    return std::nullopt;
  }
}

// Pre-releases count as their release.
bool CheckVersionMatch(const SemVer& a, const SemVer& b) { return a.numbers() == b.numbers(); }

struct VersionOptions {
  kube::Factory& factory;
  term::Streams streams;

  bool verbose = false;

  const kube::Client* client = nullptr;

  void Complete() {
    try {
      client = &factory.client();
    } catch (const Error& error) {
      log::V(1, "failed to get clientset: {}", error);
    }
  }

  // Whatever cannot be found out is left out.
  void Run() const {
    const util::VersionRecord versions = util::GetVersionInfo(client).versions;
    if (!versions.kubernetes_version.empty()) {
      Print(streams.out, "Kubernetes: {}\n", ShownText(versions.kubernetes_version));
    }
    if (!versions.platform_version.empty()) {
      Print(streams.out, "Dorvane: {}\n", ShownText(versions.platform_version));
    }
    Print(streams.out, "quarx: {}\n", versions.cli_version);
    if (verbose) PrintBuild();

    const std::optional<SemVer> platform = ParseVersion("Dorvane", versions.platform_version);
    const std::optional<SemVer> program = ParseVersion("quarx", versions.cli_version);
    if (platform && program && !CheckVersionMatch(*platform, *program)) {
      Print(streams.out, "WARNING: version difference between quarx ({}) and dorvane ({}) \n",
            versions.cli_version, ShownText(versions.platform_version));
    }
  }

  void PrintBuild() const {
    Print(streams.out, "  BuildDate: {}\n", util::kBuildDate);
    Print(streams.out, "  GitCommit: {}\n", util::kGitCommit);
    Print(streams.out, "  GitTag: {}\n", util::kGitVersion);
    Print(streams.out, "  CompilerVersion: {}\n", util::kCompilerVersion);
    Print(streams.out, "  Compiler: {}\n", util::kCompiler);
    Print(streams.out, "  Platform: {}/{}\n", util::kOperatingSystem, util::kArchitecture);
  }
};

}  // namespace

cli::CommandPtr NewVersionCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "version",
      .summary = "Print the version information, include kubernetes, Dorvane and quarx version.",
  });
  auto& options = command->Own<VersionOptions>(factory, streams);
  command->flags().Bool("verbose", options.verbose, "print detailed quarx information");
  command->OnRun([&options](const Strings&) {
    options.Complete();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::root
