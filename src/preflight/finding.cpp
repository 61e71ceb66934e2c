/*
 * Flattens the outcomes of a check into one ordered list of branches, from which a finding is
 * chosen by verdict or by condition. Each chooser goes through BranchesOf, so they all share its
 * order.
 */
#include "src/preflight/finding.h"

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx::preflight {

std::vector<Branch> BranchesOf(const Outcomes& outcomes) {
  std::vector<Branch> branches;
  const auto add = [&](Verdict verdict, const std::optional<v1beta2::SingleOutcome>& branch) {
    if (branch) {
      // Trimmed, so that a condition of blanks alone counts as none in FirstThatHolds.
      branches.push_back({std::string(Trim(branch->when)), {verdict, branch->message, branch->uri}});
    }
  };
  for (const v1beta2::Outcome& outcome : outcomes) {
    add(Verdict::kFail, outcome.fail);
    add(Verdict::kWarn, outcome.warn);
    add(Verdict::kPass, outcome.pass);
  }
  return branches;
}

Finding FirstWithVerdict(const Outcomes& outcomes, Verdict verdict) {
  for (const Branch& branch : BranchesOf(outcomes)) {
    if (branch.finding.verdict == verdict) return branch.finding;
  }
  return {Verdict::kFail, "there is a missing outcome message"};
}

Finding LastWithVerdict(const Outcomes& outcomes, Verdict verdict) {
  Finding last;
  for (const Branch& branch : BranchesOf(outcomes)) {
    if (branch.finding.verdict == verdict) last = branch.finding;
  }
  return last;
}

Finding FirstThatHolds(const Outcomes& outcomes, const std::function<bool(std::string_view when)>& holds) {
  for (const Branch& branch : BranchesOf(outcomes)) {
    // The test for an empty condition comes first, so `holds` is never called with one. An error
    // from `holds` is passed on with the condition named.
    if (branch.when.empty() ||
        WithContext("condition " + Quote(branch.when), [&] { return holds(branch.when); })) {
      return branch.finding;
    }
  }
  // The default finding has the verdict kNone.
  return {};
}

}  // namespace quarx::preflight
