/*
 * Decides when a request counts as finished, updates its conditions and lists the fields of the
 * request and of its queue entries.
 */
#include "src/apis/operations/v1alpha1/ops_request.h"

#include <algorithm>

#include "lib/data/record_fields.h"

namespace quarx::operations::v1alpha1 {
namespace {

bool IsFinalPhase(std::string_view phase) {
  return phase == kOpsPhaseCancelled || phase == kOpsPhaseSucceed || phase == kOpsPhaseAborted ||
         phase == kOpsPhaseFailed;
}

}  // namespace

FIELDS(OpsRequest, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

FIELDS(OpsRecorder, ALWAYS(name), ALWAYS(type), NOT_EMPTY(inQueue), NOT_EMPTY(queueBySelf))

bool OpsRequest::IsComplete(const Strings& phases) const {
  // The test for an empty list has to come first: all_of is true for an empty range, so
  // IsComplete() would otherwise report even a running request as finished.
  return phases.empty() ? IsFinalPhase(status.phase) : std::ranges::all_of(phases, IsFinalPhase);
}

void OpsRequest::SetStatusCondition(const kube::Condition& condition) {
  // The qualifier is needed, as the plain name would find this member and not the free function.
  kube::SetStatusCondition(status.conditions, condition);
}

}  // namespace quarx::operations::v1alpha1
