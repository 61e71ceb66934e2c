/*
 * Looks at the machine and at the address of the cluster, and judges both against the outcomes of
 * the checks. Collectors and analyzers work in pairs that meet only in a JSON file: the collector
 * writes it, and the analyzer reads it back and picks an outcome. For utilities the path comes
 * from collectorName, so a check must carry the same name as its collector; the region has one
 * fixed path.
 */
#include "src/preflight/host_checks.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/data/json.h"
#include "lib/kube/rest.h"

namespace quarx::preflight {
namespace {

constexpr char kRegionFile[] = "host-collectors/extend/region_name.json";

std::string UtilityFile(std::string_view collector) {
  // The collector "tar" gets "host-collectors/utility/tar.json". Unnamed ones all share
  // "utility.json".
  return fmt::format("host-collectors/utility/{}.json", collector.empty() ? "utility" : collector);
}

// A utility that is not found is a result and not a failure: the file is written with an empty
// path, which is what AnalyzeHostUtility tests.
CollectedFiles CollectHostUtility(const v1beta2::HostUtility& entry) {
  const std::optional<std::string> path = LookPath(entry.utilityName);
  const std::string error =
      path ? "" : fmt::format("exec: {}: executable file not found in $PATH", Quote(entry.utilityName));
  CollectedFiles files;
  files.PutJson(UtilityFile(entry.collectorName),
                Object{{"name", entry.utilityName}, {"path", path.value_or("")}, {"error", error}});
  return files;
}

CollectedFiles CollectClusterRegion(const v1beta2::ClusterRegion& entry, kube::Factory& factory) {
  const std::string server =
      WithContext("failed to get kube config", [&] { return factory.client().rest().config().server; });
  CollectedFiles files;
  files.PutJson(kRegionFile, Object{{"regionName", ResolveRegionNameByEndPoint(entry.providerName, server)}});
  return files;
}

Collector NewCollector(std::string_view default_title, const v1beta2::CollectorMeta& meta,
                       std::function<CollectedFiles()> collect) {
  return {std::string(meta.collectorName.empty() ? default_title : meta.collectorName),
          v1beta2::IsTrue(meta.exclude), std::move(collect)};
}

// The last "warn" or "fail" branch, as a warning.
Finding LastComplaint(const Outcomes& outcomes) {
  Finding last;
  for (const Branch& branch : BranchesOf(outcomes)) {
    // Within one outcome "fail" comes before "warn", so if both are given, the message of "warn"
    // is the one kept.
    if (branch.finding.verdict != Verdict::kPass) {
      last = {Verdict::kWarn, branch.finding.message, branch.finding.uri};
    }
  }
  return last;
}

}  // namespace

// The closures copy their entries, so the spec may go away before they run, but they refer to
// `factory`, which must still exist then. An entry with both fields set gives the utility
// collector alone.
std::vector<Collector> MakeHostCollectors(const v1beta2::HostPreflightSpec& spec, kube::Factory& factory) {
  std::vector<Collector> collectors;
  for (const auto& [utility, region] : spec.extendCollectors) {
    if (utility) {
      collectors.push_back(
          NewCollector("Host Utility", *utility, [entry = *utility] { return CollectHostUtility(entry); }));
    } else if (region) {
      collectors.push_back(NewCollector("Cluster Region", *region, [entry = *region, &factory] {
        return CollectClusterRegion(entry, factory);
      }));
    }
  }
  return collectors;
}

std::string ResolveRegionNameByEndPoint(std::string_view provider, std::string_view server) {
  const Strings parts = Split(server, ".");
  return EqualFold(provider, "eks") && parts.size() == 7 ? parts[2] : "";
}

Finding AnalyzeHostUtility(const v1beta2::HostUtilityAnalyze& check, const CollectedFiles& files) {
  const std::string file = UtilityFile(check.collectorName);
  const Value info = data::ParseJson(
      WithContext("failed to get collected file name: " + file, [&] { return files.Read(file); }));
  const std::string path = data::GetString(info, {"path"});
  if (path.empty()) return LastComplaint(check.outcomes);
  // Without a "pass" outcome the verdict stays kNone, and the text added below does not change
  // that.
  Finding finding = LastWithVerdict(check.outcomes, Verdict::kPass);
  // The message "Found" becomes "Found. Utility tar Path is /usr/bin/tar".
  finding.message += fmt::format(". Utility {} Path is {}", data::GetString(info, {"name"}), path);
  return finding;
}

Finding AnalyzeClusterRegion(const v1beta2::ClusterRegionAnalyze& check, const CollectedFiles& files) {
  const Value info = data::ParseJson(
      WithContext("failed to get contents of region_name.json", [&] { return files.Read(kRegionFile); }));
  const std::string region = data::GetString(info, {"regionName"});
  const bool listed = std::ranges::any_of(check.regionNames,
                                          [&](const std::string& name) { return EqualFold(name, region); });
  // Names are compared without regard to case. A region that could not be resolved is empty, so it
  // ends in a complaint unless the check lists an empty name.
  Finding finding = listed ? LastWithVerdict(check.outcomes, Verdict::kPass) : LastComplaint(check.outcomes);
  finding.message += fmt::format(" target cluster region is {}.", region);
  return finding;
}

}  // namespace quarx::preflight
