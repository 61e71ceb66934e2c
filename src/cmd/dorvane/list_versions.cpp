#include <algorithm>

#include "src/cmd/dorvane/commands.h"
#include "src/platform/versions.h"
#include "src/printer/printer.h"
#include "src/util/addresses.h"
#include "src/util/string_set.h"

namespace quarx::cmd::dorvane {
namespace {

constexpr char kExample[] = R"(
  # list Dorvane release versions
  quarx dorvane list-versions

  # list Dorvane versions including development versions, such as alpha, beta and release candidate
  quarx dorvane list-versions --devel)";

struct ListVersionsOptions {
  term::Streams streams;

  bool devel = false;
  int64_t limit = 10;

  void Validate() const {
    if (limit < 0) throw Error("limit should be greater than or equal to 0");
  }

  void Run() const {
    std::vector<SemVer> versions = platform::GetHelmChartVersions(streams.err);
    std::ranges::stable_sort(versions, std::greater());
    Strings shown = ApplyConstraint(versions);
    if (limit > 0 && std::ssize(shown) > limit) shown.resize(limit);

    const std::string notes = util::kReleaseNotesUrl.Get();
    printer::TablePrinter table(streams.out, {"VERSION", "RELEASE-NOTES"});
    for (const std::string& version : shown) {
      table.AddRow({version, fmt::format("{}/tag/v{}", notes, version)});
    }
    table.Print();
  }

  // Each text once.
  Strings ApplyConstraint(const std::vector<SemVer>& versions) const {
    const auto constraint = VersionConstraint::Parse(devel ? ">0.0.0-0" : ">0.0.0");
    Strings admitted;
    util::StringSet seen;
    for (const SemVer& version : versions) {
      if (constraint.Admits(version) && seen.insert(version.String()).second) {
        admitted.push_back(version.String());
      }
    }
    return admitted;
  }
};

}  // namespace

cli::CommandPtr NewListVersionsCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "list-versions",
      .aliases = {"ls-versions"},
      .summary = "List Dorvane versions.",
      .example = kExample,
  });
  auto& options = command->Own<ListVersionsOptions>(streams);
  command->flags().Bool("devel", options.devel,
                        "Use development versions (alpha, beta, and release candidate releases), too. "
                        "Equivalent to version '>0.0.0-0'.");
  command->flags().Int(
      "limit", options.limit,
      fmt::format("Maximum rows of versions to return, 0 means no limit (default {})", options.limit));
  command->ExpectArgs(cli::kNoArgs);
  command->OnRun([&options](const Strings&) {
    options.Validate();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
