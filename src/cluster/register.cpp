#include "src/cluster/register.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/regex.h"
#include "lib/data/schema.h"
#include "lib/helm/loader.h"
#include "lib/helm/values.h"
#include "lib/net/url.h"
#include "src/cluster/chart_info.h"
#include "src/cluster/registered_types.h"
#include "src/cluster/registry.h"
#include "src/util/helm/repo.h"
#include "src/util/schema_flags.h"

namespace quarx::cluster {
namespace {

helm::ChartArchive ReadArchive(const std::string& path) {
  return {BaseName(path), ReadFile(path, helm::kMaxChartSize)};
}

helm::ChartArchive Pull(const Registration& registration) {
  util::helm::AddRepo({.name = util::helm::kAddonRepo, .url = registration.repo});
  const TempDirectory folder("quarx-chart-");
  return ReadArchive(util::helm::PullChart(util::helm::kAddonRepo, registration.engine + "-cluster",
                                           registration.version, folder.path()));
}

helm::ChartArchive Fetch(const Registration& registration) {
  if (registration.source.empty()) return Pull(registration);
  if (!net::ParseUrl(registration.source)) return ReadArchive(registration.source);
  return util::helm::NewDownloader({.namespace_ = "default"}).Download(registration.source, "");
}

// The file of registered types is no place for a password.
std::string WithoutCredentials(const std::string& source) {
  const std::optional<net::Url> url = net::ParseUrl(source);
  return url ? url->Redacted() : source;
}

// The chart's default values must satisfy its own schema.
void ValidateChartSchema(std::string_view type, const helm::Chart& chart, std::ostream& out) {
  const bool no_schema = !chart.schema || chart.schema->empty();
  if (no_schema || chart.values.empty()) {
    throw Error("register cluster chart of {} failed, {} of the chart doesn't exist", type,
                no_schema ? "schema" : "values");
  }

  const std::vector<data::Violation> violations = WithContext("validation failed", [&] {
    return data::Schema(helm::ParseSchema(*chart.schema)).Validate(chart.values);
  });
  if (violations.empty()) return;
  Print(out, "Values do not match the schema:\n");
  std::string lines;
  for (const data::Violation& violation : violations) lines += fmt::format("- {}\n", violation.message);
  throw Error(lines);
}

// Proves that `cluster create` will be able to make flags of the chart's schemas.
void PreCheck(helm::Chart chart) {
  const ChartInfo info = BuildChartInfo(std::move(chart));
  for (const Value* schema : {&info.schema, &info.sub_schema}) {
    cli::Command scratch({});
    util::BuildFlagsBySchema(scratch, *schema);
  }
}

std::string BuildRegisterSuccessExamples(std::string_view type) {
  return fmt::format(
      "  cluster type \"{0}\" register successful.\n"
      "  Use \"quarx cluster create {0}\" to create a {0} cluster\n",
      type);
}

}  // namespace

void Registration::Validate() const {
  if (!Regex("[a-zA-Z0-9-]{1,16}").FullMatch(type)) {
    throw Error("cluster type {} is not appropriate as a subcommand", type);
  }
  if (!source.empty() && !source.starts_with('/') && !net::ParseUrl(source) && !FileExists(source)) {
    throw Error("your entered `--source` {}, which is neither a URL nor a file that can be found locally",
                source);
  }
}

void Registration::Run(std::ostream& out) const {
  const helm::ChartArchive archive = Fetch(*this);
  helm::Chart chart = LoadChartArchive(archive.file_name, archive.bytes);
  ValidateChartSchema(type, chart, out);
  WithContext(fmt::format("the chart of {} pre-check unsuccssful", type),
              [&] { PreCheck(std::move(chart)); });

  const bool is_cached = IsSameFile(source, CachedChartPath(archive.file_name));
  PatchNewClusterType({type, WithoutCredentials(source), alias, archive.file_name},
                      is_cached ? std::nullopt : std::optional<std::string_view>(archive.bytes));
  out << BuildRegisterSuccessExamples(type);
}

void RegisterClusterChart(std::ostream& out, const std::string& source, const std::string& engine,
                          const std::string& version, const std::string& repo) {
  const Registration registration{
      .type = engine, .source = source, .engine = engine, .version = version, .repo = repo};
  registration.Validate();
  try {
    registration.Run(out);
  } catch (const Error& error) {
    // Another program that holds the lock of the types may be changing them: what they hold is its to change.
    if (!error.Is<LockHeld>()) ClearCharts(engine);
    throw;
  }
}

}  // namespace quarx::cluster
