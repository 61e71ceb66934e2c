// The rule documents of the preflight checks: the two published kinds, each extended by two lists for our own
// collectors and analyzers. Of an entry's members, the first that is set counts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"
#include "lib/kube/scheduling.h"
#include "src/apis/preflight/v1beta2/standard.h"

namespace quarx::preflight::v1beta2 {

inline constexpr char kApiVersion[] = "troubleshoot.sh/v1beta2";
inline constexpr char kPreflightKind[] = "Preflight";
inline constexpr char kHostPreflightKind[] = "HostPreflight";

using ClusterAccessAnalyze = AnalyzeMeta;

struct DVStorageClassAnalyze : AnalyzeMeta {
  // The parameter "type" of the wanted class. Empty asks for a default class.
  std::string storageClassType;
  std::string provisioner;

  static data::FieldTable Fields();
};

struct DVTaintAnalyze : AnalyzeMeta {
  // Without effect: the check takes the tolerations from the chart values.
  Map<std::vector<kube::Toleration>> tolerations;

  static data::FieldTable Fields();
};

struct ExtendAnalyze {
  std::optional<ClusterAccessAnalyze> clusterAccess;
  std::optional<DVStorageClassAnalyze> storageClass;
  std::optional<DVTaintAnalyze> taint;

  static data::FieldTable Fields();
};

struct PreflightSpec {
  std::vector<Collect> collectors;
  std::vector<Object> remoteCollectors;
  std::vector<Analyze> analyzers;
  // We have no cluster collectors of our own; an entry only has the default ones run.
  std::vector<Object> extendCollectors;
  std::vector<ExtendAnalyze> extendAnalyzers;

  static data::FieldTable Fields();
};

// Checks of the cluster.
struct Preflight : kube::ApiObject {
  PreflightSpec spec;

  static data::FieldTable Fields();
};

struct HostUtility : CollectorMeta {
  std::string utilityName;

  static data::FieldTable Fields();
};

struct ClusterRegion : CollectorMeta {
  std::string providerName;

  static data::FieldTable Fields();
};

struct ExtendHostCollect {
  std::optional<HostUtility> hostUtility;
  std::optional<ClusterRegion> clusterRegion;

  static data::FieldTable Fields();
};

struct HostUtilityAnalyze : AnalyzeMeta {
  // The HostUtility collector whose finding is judged.
  std::string collectorName;

  static data::FieldTable Fields();
};

struct ClusterRegionAnalyze : AnalyzeMeta {
  Strings regionNames;

  static data::FieldTable Fields();
};

struct ExtendHostAnalyze {
  std::optional<HostUtilityAnalyze> hostUtility;
  std::optional<ClusterRegionAnalyze> clusterRegion;

  static data::FieldTable Fields();
};

// None of the standard host collectors and analyzers is carried out, so their entries have no records.
struct HostPreflightSpec {
  std::vector<Object> collectors;
  std::vector<Object> remoteCollectors;
  std::vector<Object> analyzers;
  std::vector<ExtendHostCollect> extendCollectors;
  std::vector<ExtendHostAnalyze> extendAnalyzers;

  static data::FieldTable Fields();
};

// Checks of the machine that the program runs on.
struct HostPreflight : kube::ApiObject {
  HostPreflightSpec spec;

  static data::FieldTable Fields();
};

}  // namespace quarx::preflight::v1beta2
