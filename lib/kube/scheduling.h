// What decides on which nodes a pod may run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/kube/meta.h"

namespace quarx::kube {

// NoSchedule keeps new pods off a node, PreferNoSchedule merely discourages them, and NoExecute
// also evicts pods that already run there.
inline constexpr char kTaintEffectNoSchedule[] = "NoSchedule";
inline constexpr char kTaintEffectPreferNoSchedule[] = "PreferNoSchedule";
inline constexpr char kTaintEffectNoExecute[] = "NoExecute";

struct Taint {
  std::string key;
  std::string value;
  std::string effect;
  Object other_keys;

  static data::FieldTable Fields();
};

inline constexpr char kTolerationOpExists[] = "Exists";
inline constexpr char kTolerationOpEqual[] = "Equal";

struct Toleration {
  std::string key;
  // The trailing underscore is needed because `operator` is a C++ keyword.
  std::string operator_;
  std::string value;
  std::string effect;
  // Optional because absence and zero differ: without a value a NoExecute taint is tolerated for
  // good, with 0 the pod is evicted at once.
  std::optional<int64_t> tolerationSeconds;
  Object other_keys;

  // An empty key or effect stands for any, and an empty operator for "Equal".
  bool Tolerates(const Taint& taint) const;

  static data::FieldTable Fields();
};

bool IsTolerated(const Taint& taint, const std::vector<Toleration>& tolerations);

using NodeSelectorRequirement = LabelSelectorRequirement;

struct NodeSelectorTerm {
  std::vector<NodeSelectorRequirement> matchExpressions;
  std::vector<NodeSelectorRequirement> matchFields;
  Object other_keys;

  static data::FieldTable Fields();
};

struct NodeSelector {
  // The terms are alternatives, so a node has to match just one of them, while within a term every
  // expression must hold.
  data::NullableList<NodeSelectorTerm> nodeSelectorTerms;
  Object other_keys;

  static data::FieldTable Fields();
};

struct PreferredSchedulingTerm {
  int32_t weight = 0;
  NodeSelectorTerm preference;
  Object other_keys;

  static data::FieldTable Fields();
};

struct NodeAffinity {
  std::optional<NodeSelector> requiredDuringSchedulingIgnoredDuringExecution;
  std::vector<PreferredSchedulingTerm> preferredDuringSchedulingIgnoredDuringExecution;
  Object other_keys;

  static data::FieldTable Fields();
};

struct PodAffinityTerm {
  // Absent, it matches no pods; present but empty, it matches all of them, so the two must stay
  // distinct.
  std::optional<LabelSelector> labelSelector;
  Strings namespaces;
  std::string topologyKey;
  Object other_keys;

  static data::FieldTable Fields();
};

struct WeightedPodAffinityTerm {
  int32_t weight = 0;
  PodAffinityTerm podAffinityTerm;
  Object other_keys;

  static data::FieldTable Fields();
};

struct PodAffinity {
  std::vector<PodAffinityTerm> requiredDuringSchedulingIgnoredDuringExecution;
  std::vector<WeightedPodAffinityTerm> preferredDuringSchedulingIgnoredDuringExecution;
  Object other_keys;

  static data::FieldTable Fields();
};

using PodAntiAffinity = PodAffinity;

// Pod affinity and anti-affinity share one record type, so only the member that a term stands in
// tells attraction from repulsion.
struct Affinity {
  std::optional<NodeAffinity> nodeAffinity;
  std::optional<PodAffinity> podAffinity;
  std::optional<PodAntiAffinity> podAntiAffinity;
  Object other_keys;

  static data::FieldTable Fields();
};

inline constexpr char kDoNotSchedule[] = "DoNotSchedule";
inline constexpr char kScheduleAnyway[] = "ScheduleAnyway";

struct TopologySpreadConstraint {
  // How far a domain's count of matching pods may exceed the lowest count. With 1 and zones
  // holding 2, 1 and 1, one more pod in the first zone would make 3 against 1, a skew of 2.
  int32_t maxSkew = 0;
  std::string topologyKey;
  std::string whenUnsatisfiable;
  std::optional<LabelSelector> labelSelector;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
