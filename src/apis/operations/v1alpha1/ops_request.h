// One operation on one cluster, which the platform's operator carries out.
#pragma once

#include <string>

#include "lib/kube/meta.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"
#include "src/apis/operations/v1alpha1/ops_request_status.h"
#include "src/types/resources.h"

namespace quarx::operations::v1alpha1 {

struct OpsRequest : kube::ApiObject {
  static constexpr const kube::Resource& kResource = types::kOpsRequests;

  OpsRequestSpec spec;
  OpsRequestStatus status;

  // Whether the checks before the operation are skipped. Starting a cluster cannot be forced.
  bool Force() const { return spec.force && spec.type != kOpsTypeStart; }

  // Whether all of `phases` are final ones; given none, whether the request's own is.
  bool IsComplete(const Strings& phases = {}) const;

  void SetStatusCondition(const kube::Condition& condition);

  static data::FieldTable Fields();
};

// An entry of a cluster's queue of requests, which is a JSON list in one of its annotations.
struct OpsRecorder {
  std::string name;
  std::string type;
  bool inQueue = false;
  bool queueBySelf = false;

  static data::FieldTable Fields();
};

}  // namespace quarx::operations::v1alpha1
