#include "src/preflight/analyze.h"

#include "lib/base/format.h"
#include "src/preflight/cluster_analyzers.h"
#include "src/preflight/host_checks.h"
#include "src/preflight/standard_analyzers.h"
#include "src/util/errors.h"

namespace quarx::preflight {
namespace {

class Analysis {
 public:
  explicit Analysis(const CollectedFiles& files) : files_(files) {}

  void Add(const v1beta2::Analyze& entry) {
    if (entry.clusterVersion) {
      RunStandard(*entry.clusterVersion, "Required Kubernetes Version", AnalyzeClusterVersion);
    } else if (entry.nodeResources) {
      RunStandard(*entry.nodeResources, "Node Resources", AnalyzeNodeResources);
    } else if (const auto& deployment = entry.deploymentStatus) {
      RunStandard(*deployment, deployment->name + " Status", AnalyzeDeploymentStatus);
    } else if (const auto& definition = entry.customResourceDefinition) {
      RunStandard(*definition, "Custom resource definition " + definition->customResourceDefinitionName,
                  AnalyzeCustomResourceDefinition);
    } else if (entry.other_keys.empty()) {
      AddInvalid("invalid analyzer");
    }
    AddUnsupported(entry.other_keys);
  }

  void Add(const v1beta2::ExtendAnalyze& entry, const helm::ValueOptions& values) {
    if (entry.clusterAccess) {
      Run(*entry.clusterAccess, "Cluster Access", AnalyzeClusterAccess);
    } else if (entry.storageClass) {
      Run(*entry.storageClass, "Dorvane Storage Class", AnalyzeStorageClassByDv);
    } else if (entry.taint) {
      Run(*entry.taint, "Dorvane Taints",
          [&](const auto& check, const auto& files) { return AnalyzeTaintClassByDv(check, files, values); });
    } else {
      AddInvalid("invalid analyzer");
    }
  }

  void Add(v1beta2::ExtendHostAnalyze entry) {
    if (auto& check = entry.hostUtility) {
      // A missing tool is never marked as strict.
      check->strict = false;
      Run(*check, fmt::format("Host {} Utility Info", check->collectorName), AnalyzeHostUtility);
    } else if (entry.clusterRegion) {
      Run(*entry.clusterRegion, "Cluster Region", AnalyzeClusterRegion);
    } else {
      AddInvalid("invalid host analyzer");
    }
  }

  // Takes the members of an entry for which there is no analyzer.
  void AddUnsupported(const Object& members) {
    for (const auto& [kind, settings] : members) {
      if (v1beta2::IsTrue(data::Get(settings, {"exclude"}))) continue;
      AddError(Title(data::GetString(settings, {"checkName"}), kind),
               Error("the analyzer {} is not supported", Quote(kind)));
    }
  }

  AnalyzeResults TakeResults() { return std::move(results_); }

 private:
  static std::string Title(std::string_view check_name, std::string_view default_title) {
    return std::string(check_name.empty() ? default_title : check_name);
  }

  template <class Check, class Analyzer>
  void Run(const Check& check, std::string_view default_title, const Analyzer& analyzer) {
    if (v1beta2::IsTrue(check.exclude)) return;
    const std::string title = Title(check.checkName, default_title);
    const auto failure = util::FailureOf([&] {
      results_.push_back({title, analyzer(check, files_), v1beta2::IsTrue(check.strict)});
    });
    if (failure) AddError(title, failure->Wrap("analyze"));
  }

  // A setting that we do not know, such as a filter, would change what the check means.
  template <class Check, class Analyzer>
  void RunStandard(const Check& check, std::string_view default_title, const Analyzer& analyzer) {
    Run(check, default_title, [&](const Check&, const CollectedFiles& files) {
      if (!check.other_keys.empty()) {
        throw Error("the setting {} is not supported", Quote(check.other_keys.begin()->key()));
      }
      return analyzer(check, files);
    });
  }

  void AddError(std::string title, const Error& error) {
    results_.push_back({std::move(title), {Verdict::kFail, fmt::format("Analyzer Failed: {}", error)}});
  }

  void AddInvalid(std::string message) { AddError("nil analyzer", Error(std::move(message))); }

  const CollectedFiles& files_;
  AnalyzeResults results_;
};

}  // namespace

AnalyzeResults AnalyzeCluster(const v1beta2::PreflightSpec& spec, const CollectedFiles& files,
                              const helm::ValueOptions& values) {
  Analysis analysis(files);
  for (const v1beta2::Analyze& entry : spec.analyzers) analysis.Add(entry);
  for (const v1beta2::ExtendAnalyze& entry : spec.extendAnalyzers) analysis.Add(entry, values);
  return analysis.TakeResults();
}

AnalyzeResults AnalyzeHost(const v1beta2::HostPreflightSpec& spec, const CollectedFiles& files) {
  Analysis analysis(files);
  for (const Object& entry : spec.analyzers) analysis.AddUnsupported(entry);
  for (const v1beta2::ExtendHostAnalyze& entry : spec.extendAnalyzers) analysis.Add(entry);
  return analysis.TakeResults();
}

}  // namespace quarx::preflight
