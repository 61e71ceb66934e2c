#include "src/platform/uninstall.h"

#include <algorithm>

#include "lib/kube/status.h"
#include "lib/net/http.h"
#include "src/platform/addons.h"
#include "src/platform/names.h"
#include "src/platform/objects.h"
#include "src/platform/steps.h"
#include "src/printer/printer.h"
#include "src/util/errors.h"
#include "src/util/helm/install.h"
#include "src/util/helm/repo.h"
#include "src/util/installation.h"
#include "src/util/lookups.h"
#include "src/util/prompt.h"
#include "src/util/version.h"

namespace quarx::platform {
namespace {

constexpr std::string_view kConfirmation = "uninstall-dorvane";

void ConfirmUninstall(const term::Streams& streams) {
  util::Confirm({std::string(kConfirmation)}, streams, {},
                fmt::format("Please type \"{}\" to confirm:", kConfirmation));
}

void CheckResources(const kube::Client& client) {
  std::string lines;
  for (const kube::Resource& resource : {types::kClusters, types::kBackups}) {
    Strings names;
    util::IgnoreNotFound([&] {
      for (const auto& object : client.List<kube::ApiObject>(resource, "")) {
        names.push_back(object.metadata.name);
      }
    });
    if (!names.empty()) lines += fmt::format("  {}: {}\n", resource.plural, Join(names, " "));
  }
  if (lines.empty()) return;
  throw Error("failed to uninstall, the following resources need to be removed first\n{}", lines);
}

std::string LocateRelease(const UninstallOptions& options) {
  std::ostream& out = options.streams.out;
  const util::DorvaneNamespace found = util::GetDorvaneNamespace(options.client(), options.namespace_);
  if (!found.error) return found.name;
  // Only an answer shows that there is no release.
  if (found.error->Is<kube::Status>() || found.error->Is<net::ConnectionFailure>()) throw *found.error;

  printer::Warning(out, "failed to locate Dorvane meta, will clean up all Dorvane resources.\n");
  if (!options.quiet) {
    out << "to find out the namespace where Dorvane is installed, please use:\n\t'quarx dorvane status'\n"
           "to uninstall Dorvane completely, please use:\n\t`quarx dorvane uninstall -n <namespace>`\n";
  }
  if (util::IsTargetError(*found.error, util::ErrorType::kFatal)) throw *found.error;
  return "";
}

void RemoveUnlessGone(const std::function<void()>& remove) {
  try {
    remove();
  } catch (const Error& error) {
    if (!kube::IsNotFound(error) && !util::helm::ReleaseNotFound(error)) throw;
  }
}

// The steps that go on past a failure.
class Removal {
 public:
  explicit Removal(UninstallOptions& options) : options_(options), client_(options.client()) {}

  void RemoveObjects(const std::vector<extensions::v1alpha1::Addon>& addons) {
    const GatheredObjects gathered = GetDVObjects(client_, options_.namespace_, addons);
    if (gathered.error) {
      Print(options_.streams.err, "Failed to get Dorvane objects {}\n", *gathered.error);
      errors_.push_back(*gathered.error);
    }
    Step("Remove built-in custom resources", [&] { RemoveCustomResources(client_, gathered.objects); });

    std::vector<const DVObjects::value_type*> kinds;
    for (const auto& kind : gathered.objects) {
      if (!IsKept(kind.first)) kinds.push_back(&kind);
    }
    std::ranges::stable_sort(kinds, {},
                             [](const auto* kind) { return std::string_view(kind->first.resource); });
    for (const auto* kind : kinds) {
      Step("Remove " + kind->first.resource, [&] { DeleteObjects(client_, kind->first, kind->second); });
    }
  }

  void RemoveRelease(std::string_view version) {
    const util::helm::InstallOpts release{.name = kReleaseName,
                                          .namespace_ = options_.namespace_,
                                          .disable_hooks = true,
                                          .force_uninstall = options_.force};
    std::optional<Error> overridden;
    Step(fmt::format("Uninstall helm release {} {}", kReleaseName, version),
         [&] { overridden = release.Uninstall(options_.helm_cfg); });
    if (!overridden) return;
    printer::Warning(options_.streams.err,
                     "the release was removed by force, and objects of it may remain: {}\n", *overridden);
  }

  void RemoveRepo() {
    Step(fmt::format("Remove helm repo {}", util::helm::kPlatformRepo),
         [] { util::helm::RemoveRepo(util::helm::kPlatformRepo); });
  }

  void RemoveNamespace() {
    Step(fmt::format("Remove namespace {}", kDefaultNamespace),
         [&] { DeleteNamespace(client_, kDefaultNamespace); });
  }

  void ThrowFailures() const { ThrowIfAny(errors_); }

 private:
  bool IsKept(const kube::GroupVersionResource& resource) const {
    return (resource == kube::kPersistentVolumeClaims.gvr() && !options_.remove_pvcs) ||
           (resource == kube::kPersistentVolumes.gvr() && !options_.remove_pvs);
  }

  void Step(std::string_view title, const std::function<void()>& remove) {
    const auto failure =
        util::FailureOf([&] { RunStep(options_.streams.out, title, [&] { RemoveUnlessGone(remove); }); });
    if (!failure) return;
    Print(options_.streams.out, "  {}\n", *failure);
    errors_.push_back(*failure);
  }

  UninstallOptions& options_;
  const kube::Client& client_;
  std::vector<Error> errors_;
};

std::vector<extensions::v1alpha1::Addon> UninstallAddonsOrAdvise(const Options& options) {
  try {
    return UninstallAddons(options);
  } catch (const Error&) {
    term::OutcomeStream(options.streams)
        << "Failed to uninstall addons, run \"quarx dorvane uninstall\" to retry.\n";
    throw;
  }
}

}  // namespace

void UninstallOptions::PreCheck() {
  if (!auto_approve) {
    printer::Warning(streams.out, "this action will remove all Dorvane resources.\n");
    ConfirmUninstall(streams);
  }
  exist_multi_dv = util::ExistMultiDorvane(client());
  if (!exist_multi_dv) {
    CheckResources(client());
  } else if (!namespace_.empty() && util::GetDorvaneVersion(client(), namespace_).starts_with('1')) {
    throw Error("only can uninstall Dorvane 0.9 when existing multi Dorvane");
  }
  namespace_ = LocateRelease(*this);
  if (!namespace_.empty()) Print(streams.out, "Uninstall Dorvane in namespace \"{}\"\n", namespace_);
}

void UninstallOptions::Uninstall() {
  Removal removal(*this);
  if (exist_multi_dv) {
    removal.RemoveRelease("0.9");
  } else {
    // It is read off a Deployment, which is about to go.
    const std::string version = util::GetVersionInfo(&client()).versions.platform_version;
    removal.RemoveObjects(UninstallAddonsOrAdvise(*this));
    removal.RemoveRelease(version);
    removal.RemoveRepo();
  }
  if (remove_namespace && namespace_ == kDefaultNamespace) removal.RemoveNamespace();
  removal.ThrowFailures();

  term::OutcomeStream(streams)
      << (wait ? "Uninstall Dorvane done.\n"
               : "Dorvane is uninstalling, run \"quarx dorvane status -A\" to check dorvane resources.\n");
}

}  // namespace quarx::platform
