// The collectors and analyzers of the published API troubleshoot.sh/v1beta2, as far as we carry them out.
// The rest of an entry stays in `other_keys`, so that a check is never mistaken for one that we know.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/data/record.h"
#include "lib/kube/scalars.h"

namespace quarx::preflight::v1beta2 {

// Reads `exclude` and `strict`, which are booleans or texts. A text that spells no boolean is false.
bool IsTrue(const Value& bool_or_string);

struct CollectorMeta {
  std::string collectorName;
  Value exclude;

  static data::FieldTable Fields();
};

using ClusterInfo = CollectorMeta;

struct ClusterResources : CollectorMeta {
  // Empty allows all.
  Strings namespaces;

  static data::FieldTable Fields();
};

struct LogLimits {
  // Such as "720h". `sinceTime` comes before it.
  std::string maxAge;
  int64_t maxLines = 0;
  kube::Timestamp sinceTime;
  int64_t maxBytes = 0;

  static data::FieldTable Fields();
};

struct Logs : CollectorMeta {
  // The folder of the collected files.
  std::string name;
  // Label requirements, all of which a pod must meet.
  Strings selector;
  std::string namespace_;
  // Empty takes all.
  Strings containerNames;
  LogLimits limits;

  static data::FieldTable Fields();
};

struct Collect {
  std::optional<ClusterInfo> clusterInfo;
  std::optional<ClusterResources> clusterResources;
  std::optional<Logs> logs;
  Object other_keys;

  static data::FieldTable Fields();
};

struct SingleOutcome {
  // Empty always holds.
  std::string when;
  std::string message;
  std::string uri;

  static data::FieldTable Fields();
};

struct Outcome {
  std::optional<SingleOutcome> fail;
  std::optional<SingleOutcome> warn;
  std::optional<SingleOutcome> pass;

  static data::FieldTable Fields();
};

struct AnalyzeMeta {
  std::string checkName;
  Value exclude;
  Value strict;
  StringMap annotations;
  std::vector<Outcome> outcomes;

  static data::FieldTable Fields();
};

// All that clusterVersion and nodeResources have, and the base of the other standard analyzers.
struct StandardAnalyze : AnalyzeMeta {
  Object other_keys;

  static data::FieldTable Fields();
};

struct DeploymentStatus : StandardAnalyze {
  std::string namespace_;
  std::string name;

  static data::FieldTable Fields();
};

struct CustomResourceDefinition : StandardAnalyze {
  std::string customResourceDefinitionName;

  static data::FieldTable Fields();
};

struct Analyze {
  std::optional<StandardAnalyze> clusterVersion;
  std::optional<StandardAnalyze> nodeResources;
  std::optional<DeploymentStatus> deploymentStatus;
  std::optional<CustomResourceDefinition> customResourceDefinition;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::preflight::v1beta2
