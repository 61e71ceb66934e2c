/*
 * Lists the fields of the scheduling records, from taints and tolerations to affinities and spread
 * constraints, and decides whether tolerations cover a taint. IsTolerated asks
 * Toleration::Tolerates about one toleration after another until one matches; the field lists play
 * no part in that decision.
 */
#include "lib/kube/scheduling.h"

#include <algorithm>

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(Taint, ALWAYS(key), NOT_EMPTY(value), ALWAYS(effect), OTHER_KEYS(other_keys))

FIELDS(Toleration, NOT_EMPTY(key), NOT_EMPTY(operator_), NOT_EMPTY(value), NOT_EMPTY(effect),
       WHEN_SET(tolerationSeconds), OTHER_KEYS(other_keys))

FIELDS(NodeSelectorTerm, NOT_EMPTY(matchExpressions), NOT_EMPTY(matchFields), OTHER_KEYS(other_keys))

FIELDS(NodeSelector, ALWAYS(nodeSelectorTerms), OTHER_KEYS(other_keys))

FIELDS(PreferredSchedulingTerm, ALWAYS(weight), ALWAYS(preference), OTHER_KEYS(other_keys))

FIELDS(NodeAffinity, WHEN_SET(requiredDuringSchedulingIgnoredDuringExecution),
       NOT_EMPTY(preferredDuringSchedulingIgnoredDuringExecution), OTHER_KEYS(other_keys))

FIELDS(PodAffinityTerm, WHEN_SET(labelSelector), NOT_EMPTY(namespaces), ALWAYS(topologyKey),
       OTHER_KEYS(other_keys))

FIELDS(WeightedPodAffinityTerm, ALWAYS(weight), ALWAYS(podAffinityTerm), OTHER_KEYS(other_keys))

FIELDS(PodAffinity, NOT_EMPTY(requiredDuringSchedulingIgnoredDuringExecution),
       NOT_EMPTY(preferredDuringSchedulingIgnoredDuringExecution), OTHER_KEYS(other_keys))

FIELDS(Affinity, WHEN_SET(nodeAffinity), WHEN_SET(podAffinity), WHEN_SET(podAntiAffinity),
       OTHER_KEYS(other_keys))

FIELDS(TopologySpreadConstraint, ALWAYS(maxSkew), ALWAYS(topologyKey), ALWAYS(whenUnsatisfiable),
       WHEN_SET(labelSelector), OTHER_KEYS(other_keys))

bool Toleration::Tolerates(const Taint& taint) const {
  // An empty effect or key matches every taint, so a toleration with neither and with
  // kTolerationOpExists tolerates everything.
  if (!effect.empty() && effect != taint.effect) return false;
  if (!key.empty() && key != taint.key) return false;
  // No operator means kTolerationOpEqual: key gpu with value a tolerates the taint gpu=a but not
  // gpu=b, while kTolerationOpExists ignores the value and tolerates both.
  if (operator_.empty() || operator_ == kTolerationOpEqual) return value == taint.value;
  // An operator that is neither of the two tolerates nothing.
  return operator_ == kTolerationOpExists;
}

bool IsTolerated(const Taint& taint, const std::vector<Toleration>& tolerations) {
  // An empty list gives false.
  return std::ranges::any_of(tolerations,
                             [&](const Toleration& toleration) { return toleration.Tolerates(taint); });
}

}  // namespace quarx::kube
