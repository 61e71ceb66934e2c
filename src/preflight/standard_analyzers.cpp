/*
 * Judges the collected facts about a cluster against the outcomes of a check and returns one
 * Finding. The version, node and deployment analyzers read their file from CollectedFiles and hand
 * FirstThatHolds a function that decides whether a condition's text holds. Node and deployment
 * conditions both end in Meets, which compares an amount with a bound; for nodes, Measure first
 * reduces the list to one amount. The analyzer of definitions goes by verdicts instead of
 * conditions. An absent deployment or definition gives a finding, while a malformed comparison
 * throws.
 */
#include "src/preflight/standard_analyzers.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/semver.h"
#include "lib/data/json.h"
#include "lib/kube/node.h"
#include "lib/kube/workloads.h"
#include "src/util/provider.h"

namespace quarx::preflight {
namespace {

using kube::Quantity;

constexpr std::string_view kAbsent = "absent";
// These characters mark where the call in a node condition ends, and are also what Meets strips to
// reach the bound.
constexpr std::string_view kOperatorCharacters = "<>=!";

struct Operator {
  std::string_view name;
  // Takes the result of `amount <=> bound`, so the amount is the left side: 4 against "< 3" gives
  // `greater`, and "<" does not hold.
  bool (*holds)(std::partial_ordering order);
};

constexpr Operator kOperators[] = {
    {"<", [](std::partial_ordering order) { return order < 0; }},
    {"<=", [](std::partial_ordering order) { return order <= 0; }},
    {">", [](std::partial_ordering order) { return order > 0; }},
    {">=", [](std::partial_ordering order) { return order >= 0; }},
    {"=", [](std::partial_ordering order) { return order == 0; }},
    {"==", [](std::partial_ordering order) { return order == 0; }},
    {"===", [](std::partial_ordering order) { return order == 0; }},
    {"!=", [](std::partial_ordering order) { return order != 0; }},
    {"!==", [](std::partial_ordering order) { return order != 0; }},
};

// Whether an amount meets a comparison such as ">= 8Gi".
bool Meets(const Quantity& amount, std::string_view comparison) {
  // For ">= 8Gi" this leaves " 8Gi"; cutting that off the end gives the operator ">=", and the
  // bound loses its space when parsed. The operator must come first: with text before it, nothing
  // is stripped, the operator is empty and the comparison is refused.
  const std::string_view bound = TrimLeft(comparison, kOperatorCharacters);
  const Operator* op = FindByName(kOperators, TrimSuffix(comparison, bound));
  if (op == nullptr) throw Error("expected a comparison such as \">= 1\"");
  return op->holds(amount <=> Quantity::Parse(Trim(bound)));
}

struct NodeProperty {
  std::string_view name;
  // A pointer to the member, so that one table serves both the capacity and the allocatable
  // amounts.
  kube::ResourceList kube::NodeStatus::*amounts;
  std::string_view resource;
};

constexpr NodeProperty kNodeProperties[] = {
    {"cpuCapacity", &kube::NodeStatus::capacity, kube::kResourceCpu},
    {"cpuAllocatable", &kube::NodeStatus::allocatable, kube::kResourceCpu},
    {"memoryCapacity", &kube::NodeStatus::capacity, kube::kResourceMemory},
    {"memoryAllocatable", &kube::NodeStatus::allocatable, kube::kResourceMemory},
    {"podCapacity", &kube::NodeStatus::capacity, "pods"},
    {"podAllocatable", &kube::NodeStatus::allocatable, "pods"},
    {"ephemeralStorageCapacity", &kube::NodeStatus::capacity, "ephemeral-storage"},
    {"ephemeralStorageAllocatable", &kube::NodeStatus::allocatable, "ephemeral-storage"},
};

struct Reduction {
  std::string_view name;
  Quantity (*combine)(Quantity a, Quantity b);
};

constexpr Reduction kReductions[] = {
    {"min", [](Quantity a, Quantity b) { return std::min(a, b); }},
    {"max", [](Quantity a, Quantity b) { return std::max(a, b); }},
    {"sum", [](Quantity a, Quantity b) { return a + b; }},
};

// The value of "count()" or "sum(cpuCapacity)". Without nodes everything is zero.
Quantity Measure(const std::vector<kube::Node>& nodes, std::string_view call) {
  // The call is empty for a condition such as "< 3", which therefore counts the nodes.
  if (call.empty() || call == "count()") return Quantity(std::ssize(nodes));
  // "sum(cpuCapacity)" becomes "sum" and "cpuCapacity)". Without a parenthesis `halves` is empty
  // and `reduction` stays null, so the throw below comes before `halves->second` is used.
  const auto halves = Cut(call, "(");
  const Reduction* reduction =
      halves && call.ends_with(')') ? FindByName(kReductions, halves->first) : nullptr;
  if (reduction == nullptr) throw Error("unknown function {}", Quote(call));
  const std::string_view argument = Trim(TrimSuffix(halves->second, ")"));
  const NodeProperty* property = FindByName(kNodeProperties, argument);
  if (property == nullptr) throw Error("unknown node property {}", Quote(argument));

  // The fold starts from the first node's amount and not from zero, which would spoil "min": nodes
  // with 4 and 8 must give 4, not 0.
  std::optional<Quantity> result;
  for (const kube::Node& node : nodes) {
    const Quantity amount = kube::QuantityOf(node.status.*property->amounts, property->resource);
    result = result ? reduction->combine(*result, amount) : amount;
  }
  return result.value_or(Quantity());
}

// No outcome without a condition applies: one that says "pass" is about a deployment that exists.
Finding AbsentDeployment(const v1beta2::DeploymentStatus& check) {
  for (const Branch& branch : BranchesOf(check.outcomes)) {
    if (branch.when == kAbsent) return branch.finding;
  }
  return {Verdict::kFail, fmt::format("The deployment {} was not found", Quote(check.name))};
}

}  // namespace

Finding AnalyzeClusterVersion(const v1beta2::StandardAnalyze& check, const CollectedFiles& files) {
  const std::string git_version =
      data::GetString(data::ParseJson(files.Read(kClusterVersionFile)), {"string"});
  const SemVer version =
      WithContext(fmt::format("failed to parse the cluster version {}", Quote(git_version)),
                  [&] { return SemVer::Parse(util::GetK8sSemVer(git_version)); });
  return FirstThatHolds(check.outcomes, [&](std::string_view when) {
    // A condition may write "==" as in the other checks; the constraint parser receives "==
    // 1.20.0" as "= 1.20.0".
    return VersionConstraint::Parse(ReplaceAll(when, "==", "=")).Admits(version);
  });
}

Finding AnalyzeNodeResources(const v1beta2::StandardAnalyze& check, const CollectedFiles& files) {
  const auto nodes = files.ReadList<kube::Node>(kNodeList);
  return FirstThatHolds(check.outcomes, [&](std::string_view when) {
    // In "min(memoryCapacity) < 8Gi" the call keeps its trailing space, because its size is the
    // offset of "< 8Gi"; only the copy for Measure is trimmed. Nodes of 4Gi and 16Gi measure 4Gi,
    // so the condition holds. Without an operator the call is the whole text, and Meets gets an
    // empty comparison and throws.
    const std::string_view call = when.substr(0, when.find_first_of(kOperatorCharacters));
    return Meets(Measure(nodes, Trim(call)), when.substr(call.size()));
  });
}

Finding AnalyzeDeploymentStatus(const v1beta2::DeploymentStatus& check, const CollectedFiles& files) {
  if (check.name.empty() || check.namespace_.empty()) {
    throw Error("deploymentStatus needs a name and a namespace");
  }
  for (const auto& deployment : files.ReadList<kube::Deployment>(DeploymentList(check.namespace_))) {
    if (deployment.metadata.name != check.name) continue;
    return FirstThatHolds(check.outcomes, [&](std::string_view when) {
      // "absent" must be ruled out first, since Meets would throw on a text without an operator.
      return when != kAbsent && Meets(Quantity(deployment.status.readyReplicas), when);
    });
  }
  // Reached only when no deployment in the namespace's list has the name.
  return AbsentDeployment(check);
}

Finding AnalyzeCustomResourceDefinition(const v1beta2::CustomResourceDefinition& check,
                                        const CollectedFiles& files) {
  const bool found = std::ranges::any_of(
      files.ReadList<kube::ApiObject>(kDefinitionList),
      [&](const auto& definition) { return definition.metadata.name == check.customResourceDefinitionName; });
  for (const Branch& branch : BranchesOf(check.outcomes)) {
    // Takes the first pass branch when the definition was found, and otherwise the first branch of
    // another verdict. Its `when` is not consulted.
    if ((branch.finding.verdict == Verdict::kPass) == found) return branch.finding;
  }
  // Found, but no branch says pass: the default Finding is returned.
  if (found) return {};
  return {Verdict::kFail, fmt::format("The CRD {} was not found", Quote(check.customResourceDefinitionName))};
}

}  // namespace quarx::preflight
