#include "src/preflight/cluster_analyzers.h"

#include <algorithm>

#include "lib/kube/node.h"
#include "lib/kube/storage.h"
#include "src/util/errors.h"

namespace quarx::preflight {
namespace {

using Tolerations = std::vector<kube::Toleration>;

// The name under which the tolerations at the top of the values are reported.
constexpr char kRootComponent[] = "dorvane";

bool Suits(const kube::StorageClass& storage_class, const v1beta2::DVStorageClassAnalyze& check) {
  if (check.storageClassType.empty()) {
    return ValueOf(storage_class.metadata.annotations, kube::kDefaultStorageClassAnnotation) == "true";
  }
  return ValueOf(storage_class.parameters, "type") == check.storageClassType &&
         (check.provisioner.empty() || storage_class.provisioner.empty() ||
          storage_class.provisioner == check.provisioner);
}

// Elements that are no tolerations are skipped.
Tolerations ReadTolerations(const Array& list) {
  Tolerations tolerations;
  for (const Value& item : list) {
    if (item.is_object()) {
      util::IgnoreFailure([&] { tolerations.push_back(data::Decode<kube::Toleration>(item)); });
    }
  }
  return tolerations;
}

// A component is named by the dotted path of the map that holds its list.
void GetTolerationsMap(const Object& values, const std::string& path, Map<Tolerations>& components) {
  for (const auto& [key, value] : values) {
    if (key == "tolerations") {
      if (value.is_array()) {
        components[path.empty() ? kRootComponent : path] = ReadTolerations(value.get_array());
      }
    } else if (value.is_object()) {
      GetTolerationsMap(value.get_object(), (path.empty() ? "" : path + ".").append(key), components);
    }
  }
}

// PreferNoSchedule keeps no pod away that has nowhere else to go.
bool IsTolerableTaints(const std::vector<kube::Taint>& taints, const Tolerations& tolerations) {
  return std::ranges::all_of(taints, [&](const kube::Taint& taint) {
    return taint.effect == kube::kTaintEffectPreferNoSchedule || kube::IsTolerated(taint, tolerations);
  });
}

bool FindsNode(const std::vector<kube::Node>& nodes, const Tolerations& tolerations) {
  return std::ranges::any_of(
      nodes, [&](const kube::Node& node) { return IsTolerableTaints(node.spec.taints, tolerations); });
}

}  // namespace

Finding AnalyzeClusterAccess(const v1beta2::ClusterAccessAnalyze& check, const CollectedFiles& files) {
  const auto failure = util::FailureOf([&] { files.Read(kClusterVersionFile); });
  return LastWithVerdict(check.outcomes, failure ? Verdict::kFail : Verdict::kPass);
}

Finding AnalyzeStorageClassByDv(const v1beta2::DVStorageClassAnalyze& check, const CollectedFiles& files) {
  if (const auto error = files.ListError(kStorageClassList)) {
    return {Verdict::kWarn, "get storage class failed, err:" + *error};
  }
  const bool found =
      std::ranges::any_of(files.ReadList<kube::StorageClass>(kStorageClassList),
                          [&](const auto& storage_class) { return Suits(storage_class, check); });
  return FirstWithVerdict(check.outcomes, found ? Verdict::kPass : Verdict::kWarn);
}

Finding AnalyzeTaintClassByDv(const v1beta2::DVTaintAnalyze& check, const CollectedFiles& files,
                              const helm::ValueOptions& values) {
  if (const auto error = files.ListError(kNodeList)) {
    return {Verdict::kFail, "get nodes from k8s failed, err:" + *error};
  }
  const auto nodes = files.ReadList<kube::Node>(kNodeList);
  Map<Tolerations> components;
  GetTolerationsMap(values.Merge(), "", components);

  if (FindsNode(nodes, {})) return FirstWithVerdict(check.outcomes, Verdict::kPass);
  if (components.empty()) return FirstWithVerdict(check.outcomes, Verdict::kFail);
  std::erase_if(components, [&](const auto& component) { return FindsNode(nodes, component.second); });
  if (components.empty()) return FirstWithVerdict(check.outcomes, Verdict::kPass);

  Finding finding = FirstWithVerdict(check.outcomes, Verdict::kFail);
  finding.message += " Taint check failed components: " + Join(Keys(components), ", ");
  return finding;
}

}  // namespace quarx::preflight
