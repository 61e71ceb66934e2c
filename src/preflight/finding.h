// What an analyzer finds, and the choice among the outcomes of a check.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/apis/preflight/v1beta2/standard.h"

namespace quarx::preflight {

// A check none of whose outcomes applies has no verdict, and is not shown.
enum class Verdict { kNone, kPass, kWarn, kFail };

struct Finding {
  Verdict verdict = Verdict::kNone;
  std::string message;
  std::string uri;
};

using Outcomes = std::vector<v1beta2::Outcome>;

// Every branch of the outcomes in their order, and within one outcome fail, warn, pass.
struct Branch {
  std::string when;
  Finding finding;
};
std::vector<Branch> BranchesOf(const Outcomes& outcomes);

// The first branch with that verdict, whatever its condition. Without one the check fails.
Finding FirstWithVerdict(const Outcomes& outcomes, Verdict verdict);

// The last branch with that verdict, whatever its condition.
Finding LastWithVerdict(const Outcomes& outcomes, Verdict verdict);

// The first branch that has no condition or one that holds.
Finding FirstThatHolds(const Outcomes& outcomes, const std::function<bool(std::string_view when)>& holds);

}  // namespace quarx::preflight
