#include "src/util/helm/install.h"

#include <iostream>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/helm/downloader.h"
#include "lib/helm/storage.h"
#include "lib/helm/values.h"
#include "src/util/errors.h"
#include "src/util/helm/retry.h"

namespace quarx::util::helm {
namespace {

namespace engine = quarx::helm;

constexpr Duration kDefaultTimeout = std::chrono::seconds(600);

// With the capabilities that a check has found, if any.
engine::ReleaseOptions ReleaseOptionsOf(const InstallOpts& opts, const Checked& found) {
  return {.name = opts.name,
          .namespace_ = opts.namespace_,
          .wait = opts.wait,
          .timeout = opts.timeout == Duration::zero() ? kDefaultTimeout : opts.timeout,
          .crds_first = opts.crds_first,
          .marked_first = opts.marked_first,
          .capabilities = found.capabilities};
}

engine::Chart LocateChart(std::string_view reference, std::string_view version) {
  return engine::Downloader(engine::Settings::FromEnvironment()).Locate(reference, version);
}

SignalGuard CancelOnSignal(const char* message) {
  return SignalGuard(OnSignal::kCancel, [message](int) { std::cout << message << '\n' << std::flush; });
}

// Gathers the documents of each template in a file of its name.
void WriteManifest(std::string_view manifest, const std::string& folder) {
  constexpr std::string_view kHead = "---\n# Source: ";
  StringMap files;
  for (const std::string& document : Split(manifest, kHead)) {
    if (!document.empty()) files[document.substr(0, document.find('\n'))].append(kHead).append(document);
  }
  for (const auto& [name, content] : files) {
    if (!IsLocalPath(name)) throw Error("cannot write {} outside of {}", Quote(name), folder);
    const std::string path = JoinPath(folder, name);
    MakeDirectories(DirName(path));
    WriteFile(path, content);
    Print(std::cout, "wrote {}\n", path);
  }
}

Release LastRevision(const ActionConfig& config, std::string_view name) {
  config.cluster.CheckReachable();
  return config.storage->Last(name);
}

Release RequireDeployed(Release release) {
  if (release.info.status == engine::kStatusDeployed) return release;
  throw Error("release: not in deployed status")
      .With(ErrNotDeployed())
      .Wrap(
          "current version not in right status, try to fix it first, \n"
          "uninstall and install dorvane could be a way to fix error");
}

Error AlreadyExists(std::string version) {
  return Error("release: already exists").With(ErrDeployed{std::move(version)});
}

}  // namespace

Release InstallOpts::Install(const Config& config) const {
  const std::shared_ptr<ActionConfig> action_config = NewActionConfig(config);
  Release release;
  WithContext(fmt::format("install chart {} error", name),
              [&] { RetryTransient(try_times + 1, [&] { release = TryInstall(*action_config, nullptr); }); });
  return release;
}

void InstallOpts::CheckInstall(const Config& config) {
  const std::shared_ptr<ActionConfig> action_config = NewActionConfig(config);
  std::optional<Checked> found;
  WithContext(fmt::format("install chart {} error", name),
              [&] { RetryTransient(try_times + 1, [&] { TryInstall(*action_config, &found); }); });
  if (found) checked = std::make_shared<const Checked>(*std::move(found));
}

Checked InstallOpts::Find(std::string_view chart_version) const {
  if (checked && checked->version == chart_version) return *checked;
  return {.version = std::string(chart_version),
          .chart = LocateChart(chart, chart_version),
          .values = checked ? checked->values : value_opts.Merge()};
}

namespace {

// Where a release of the name has been recorded since none was found, by an install that runs beside this
// one. Its version is that of its record, or where that cannot be read, the one asked for.
template <class Action>
auto RefusingAnothersRecord(const ActionConfig& config, const InstallOpts& opts, const Action& action) {
  try {
    return action();
  } catch (const Error& error) {
    if (opts.on_deployed == OnDeployed::kTake || !error.Is<engine::ErrNameTaken>()) throw;
    std::string version = opts.version;
    IgnoreFailure([&] { version = config.storage->Last(opts.name).chart.metadata.version; });
    throw AlreadyExists(std::move(version)).CausedBy(error);
  }
}

}  // namespace

Release InstallOpts::TryInstall(ActionConfig& config, std::optional<Checked>* check) const {
  if (dry_run != true) {
    std::optional<Release> last;
    try {
      last = LastRevision(config, name);
    } catch (const Error& error) {
      if (!ReleaseNotFound(error)) throw;
    }
    if (last) {
      const bool deployed = last->info.status == engine::kStatusDeployed;
      if (on_deployed == OnDeployed::kRefuseAny || (deployed && on_deployed == OnDeployed::kRefuse)) {
        throw AlreadyExists(last->chart.metadata.version);
      }
      return RequireDeployed(*std::move(last));
    }
  }
  Checked found = Find(version);
  engine::InstallOptions options{ReleaseOptionsOf(*this, found)};
  options.create_namespace = create_namespace;
  options.atomic = atomic;
  if (check != nullptr) {
    found.capabilities = RefusingAnothersRecord(
        config, *this, [&] { return engine::CheckInstall(config, found.chart, found.values, options); });
    *check = std::move(found);
    return {};
  }

  const SignalGuard guard = CancelOnSignal("Install has been cancelled");
  if (!dry_run) {
    return RefusingAnothersRecord(config, *this, [&] {
      return engine::Install(config, std::move(found.chart), found.values, options);
    });
  }

  options.dry_run = *dry_run;
  options.include_crds = include_crd;
  ActionConfig client_only(ClientOnlyCapabilities());
  Release release = engine::Install(client_only, std::move(found.chart), found.values, options);
  if (!output_dir.empty()) WriteManifest(std::exchange(release.manifest, ""), output_dir);
  return release;
}

void InstallOpts::Upgrade(const Config& config) const {
  if (name == kFakeName) return;
  const std::shared_ptr<ActionConfig> action_config = NewActionConfig(config);
  RetryTransient(try_times + 1, [&] { TryUpgrade(*action_config, nullptr); });
}

void InstallOpts::CheckUpgrade(const Config& config) {
  if (name == kFakeName) return;
  const std::shared_ptr<ActionConfig> action_config = NewActionConfig(config);
  std::optional<Checked> found;
  RetryTransient(try_times + 1, [&] { TryUpgrade(*action_config, &found); });
  if (found) checked = std::make_shared<const Checked>(*std::move(found));
}

void InstallOpts::TryUpgrade(ActionConfig& config, std::optional<Checked>* check) const {
  Release installed = GetInstalledForUpgrade(config);
  Checked found = Find(version.empty() ? installed.chart.metadata.appVersion : version);
  installed.chart.values = installed.AllValues();
  Object values = CoalesceValues(installed.chart, found.values);
  engine::ReleaseOptions options = ReleaseOptionsOf(*this, found);
  if (check != nullptr) {
    std::ranges::move(engine::ChartCrds(config.cluster, found.chart), std::back_inserter(options.crds_first));
    found.capabilities = engine::CheckUpgrade(config, found.chart, std::move(values), options);
    *check = std::move(found);
    return;
  }

  const SignalGuard guard = CancelOnSignal("Upgrade has been cancelled");
  engine::UpdateCrds(config.cluster, found.chart);
  engine::Upgrade(config, std::move(found.chart), std::move(values), options);
}

std::optional<Error> InstallOpts::Uninstall(Config& config) const {
  if (config.namespace_.empty()) config.namespace_ = namespace_;
  const std::shared_ptr<ActionConfig> action_config = NewActionConfig(config);
  std::optional<Error> overridden;
  RetryTransient(try_times + 1, [&] { overridden = TryUninstall(*action_config); });
  return overridden;
}

std::optional<Error> InstallOpts::TryUninstall(ActionConfig& config) const {
  const SignalGuard guard = CancelOnSignal("Uninstall has been cancelled");
  const CancellationShield shield;
  try {
    engine::Uninstall(
        config, {.name = name, .wait = wait, .timeout = kDefaultTimeout, .disable_hooks = disable_hooks});
  } catch (const Error& failure) {
    if (!force_uninstall) throw;
    size_t removed = 0;
    try {
      removed = RemoveRemainSecrets(config);
    } catch (const Error& error) {
      throw failure.Wrap("failed to remove remain secrets, please remove them manually, {}", error);
    }
    if (removed == 0) throw;
    return failure;
  }
  return std::nullopt;
}

size_t InstallOpts::RemoveRemainSecrets(const ActionConfig& config) const {
  if (!config.factory) return 0;
  WithContext("Failed to build label selector", [&] { engine::ValidateReleaseName(name); });
  const kube::Client& client = config.factory->client();
  const Array secrets =
      client.List(kube::kSecrets, namespace_,
                  {.label_selector = fmt::format(
                       "name in ({}),owner in (helm),status in (superseded,uninstalling)", name)});
  for (const Value& secret : secrets) {
    const std::string secret_name = data::GetString(secret, {"metadata", "name"});
    try {
      client.Delete(kube::kSecrets, namespace_, secret_name);
    } catch (const Error& error) {
      log::V(1, "{}", error);
      throw Error("failed to delete Secret {}: {}", secret_name, error);
    }
  }
  return secrets.size();
}

Release InstallOpts::GetInstalled(const ActionConfig& config) const {
  return RequireDeployed(LastRevision(config, name));
}

Release InstallOpts::GetInstalledForUpgrade(const ActionConfig& config) const {
  Release release = LastRevision(config, name);
  if (std::optional<Error> refusal = UpgradeRefusal(release)) throw *std::move(refusal);
  return release;
}

std::optional<Error> UpgradeRefusal(const Release& release) {
  const std::string& status = release.info.status;
  if (status.empty()) return Error("failed to get Helm release status: release or release info is nil");
  if (status == engine::kStatusDeployed || status == engine::kStatusFailed ||
      status == engine::kStatusSuperseded) {
    return std::nullopt;
  }
  const char* advice =
      engine::IsPending(status)
          ? "Please wait until the release status changes to ‘deployed’ before upgrading Dorvane"
          : "Please fix the release before upgrading Dorvane,"
            "uninstall and install dorvane could be a way to fix error";
  return Error("release: not in deployed, failed or superseded status")
      .With(ErrNotUpgradable())
      .Wrap("helm release status is {}. {}", status, advice);
}

Object GetValues(std::string_view release, const Config& config) {
  return GetHelmRelease(config, release).AllValues();
}

Release GetHelmRelease(const Config& config, std::string_view release) {
  return LastRevision(*NewActionConfig(config), release);
}

bool ReleaseNotFound(const Error& error) {
  return error.Is<engine::NoSuchRelease>() ||
         Contains(error.message(), engine::NoSuchReleaseError().message());
}

}  // namespace quarx::util::helm
