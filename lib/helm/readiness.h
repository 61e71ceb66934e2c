// What Helm waits for, judged from an object as the server has it.
#pragma once

#include <string_view>

#include "lib/data/value.h"

namespace quarx::helm {

// Whether objects of the kind can be anything but ready.
bool HasReadiness(std::string_view group, std::string_view kind);

// For a workload, pod, job, claim, service or CRD. Throws for a job that has failed for good.
bool IsReady(const Value& object);

// For a job or pod that is a hook. Throws when it has failed.
bool HasFinished(const Value& object);

}  // namespace quarx::helm
