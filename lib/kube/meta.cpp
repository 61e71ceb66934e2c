#include "lib/kube/meta.h"

#include <algorithm>

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(TypeMeta, NOT_EMPTY(kind), NOT_EMPTY(apiVersion))

FIELDS(OwnerReference, ALWAYS(apiVersion), ALWAYS(kind), ALWAYS(name), ALWAYS(uid), WHEN_SET(controller),
       WHEN_SET(blockOwnerDeletion), OTHER_KEYS(other_keys))

FIELDS(ObjectMeta, NOT_EMPTY(name), NOT_EMPTY(generateName), NOT_EMPTY(namespace_), NOT_EMPTY(uid),
       NOT_EMPTY(resourceVersion), NOT_EMPTY(generation), ALWAYS(creationTimestamp),
       NOT_EMPTY(deletionTimestamp), WHEN_SET(deletionGracePeriodSeconds), NOT_EMPTY(labels),
       NOT_EMPTY(annotations), NOT_EMPTY(ownerReferences), NOT_EMPTY(finalizers), NOT_EMPTY(managedFields),
       OTHER_KEYS(other_keys))

FIELDS(ListMeta, NOT_EMPTY(resourceVersion), NOT_EMPTY(continue_), WHEN_SET(remainingItemCount))

FIELDS(ApiObject, INLINE_BASE(TypeMeta), ALWAYS(metadata))

FIELDS(Condition, ALWAYS(type), ALWAYS(status), NOT_EMPTY(observedGeneration), ALWAYS(lastTransitionTime),
       ALWAYS(reason), ALWAYS(message), OTHER_KEYS(other_keys))

FIELDS(LabelSelectorRequirement, ALWAYS(key), ALWAYS(operator_), NOT_EMPTY(values), OTHER_KEYS(other_keys))

FIELDS(LabelSelector, NOT_EMPTY(matchLabels), NOT_EMPTY(matchExpressions), OTHER_KEYS(other_keys))

FIELDS(LocalObjectReference, NOT_EMPTY(name), OTHER_KEYS(other_keys))

FIELDS(SecretReference, NOT_EMPTY(name), NOT_EMPTY(namespace_), OTHER_KEYS(other_keys))

FIELDS(ObjectReference, NOT_EMPTY(kind), NOT_EMPTY(namespace_), NOT_EMPTY(name), NOT_EMPTY(uid),
       NOT_EMPTY(apiVersion), NOT_EMPTY(resourceVersion), NOT_EMPTY(fieldPath), OTHER_KEYS(other_keys))

const Condition* FindCondition(const std::vector<Condition>& conditions, std::string_view type) {
  const auto found = std::ranges::find(conditions, type, &Condition::type);
  return found == conditions.end() ? nullptr : &*found;
}

bool IsConditionTrue(const std::vector<Condition>& conditions, std::string_view type) {
  const Condition* condition = FindCondition(conditions, type);
  return condition != nullptr && condition->status == kConditionTrue;
}

void SetStatusCondition(std::vector<Condition>& conditions, Condition condition) {
  if (condition.lastTransitionTime.IsZero()) condition.lastTransitionTime = {Now()};
  const auto existing = std::ranges::find(conditions, condition.type, &Condition::type);
  if (existing == conditions.end()) {
    conditions.push_back(std::move(condition));
    return;
  }
  if (existing->status == condition.status) condition.lastTransitionTime = existing->lastTransitionTime;
  *existing = std::move(condition);
}

}  // namespace quarx::kube
