#include "src/cmd/addon/purge.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/term/prompt.h"
#include "src/cmd/addon/commands.h"
#include "src/cmd/addon/usage.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/types/resources.h"
#include "src/util/completion.h"

namespace quarx::cmd::addon {
namespace {

constexpr kube::Resource kPurgedKinds[] = {types::kComponentDefinitions, kube::kConfigMaps,
                                           types::kConfigConstraints, types::kLegacyConfigConstraints};

struct Leftover {
  kube::Resource resource;
  std::string namespace_;
  std::string name;

  std::string String() const { return fmt::format("{}/{}", resource.plural, name); }

  // The server shows an object in every version of its API.
  bool IsSameObject(const Leftover& other) const {
    return resource.kind == other.resource.kind && namespace_ == other.namespace_ && name == other.name;
  }
};

bool IsToBePurged(const PurgeOptions& options, const Value& object) {
  const Value& metadata = data::Get(object, {"metadata"});
  if (!BelongsToAddon(object, options.name) ||
      data::GetString(metadata, {"annotations", types::kHelmResourcePolicyAnnotation}) != "keep") {
    return false;
  }
  const std::string version = ExtractVersion(data::GetString(metadata, {"name"}));
  if (options.found.IsNewest(version)) return options.delete_newest_version;
  return !version.empty() && Contains(options.versions, version);
}

void AddLeftovers(const PurgeOptions& options, const kube::Resource& resource,
                  std::vector<Leftover>& leftovers) {
  options.factory.client().ListPages(resource, "", {}, [&](const Array& page) {
    for (const Value& object : page) {
      if (!IsToBePurged(options, object)) continue;
      Leftover leftover{resource, data::GetString(object, {"metadata", "namespace"}),
                        data::GetString(object, {"metadata", "name"})};
      const auto is_same = [&](const Leftover& known) { return known.IsSameObject(leftover); };
      if (std::ranges::none_of(leftovers, is_same)) leftovers.push_back(std::move(leftover));
    }
  });
}

std::vector<Leftover> FindLeftovers(const PurgeOptions& options) {
  std::vector<Leftover> leftovers;
  for (const kube::Resource& resource : kPurgedKinds) {
    try {
      AddLeftovers(options, resource, leftovers);
    } catch (const Error& error) {
      // Not every platform serves both versions of the constraints.
      if (!kube::IsNotFound(error)) throw error.Wrap("failed to list resources for {}", resource.plural);
    }
  }
  return leftovers;
}

bool ConfirmPurge(const term::Streams& streams) {
  constexpr char kLabel[] =
      "Do you want to proceed with purging the above resources? Please type \"y\" to confirm:";
  return term::Ask(streams, {.label = kLabel}) == "y";
}

void PrintVersionsInUse(const std::vector<InUseVersionInfo>& uses, std::ostream& out) {
  if (uses.empty()) return;
  Print(out, "The following versions are currently in use:\n");
  std::string_view previous;
  for (const InUseVersionInfo& use : uses) {
    if (use.version != previous) printer::PrintShown(out, "  - Version: {}\n", use.version);
    previous = use.version;
    printer::PrintShown(out, "    - Cluster: {}, Namespace: {}\n", use.cluster_name, use.cluster_namespace);
  }
}

void PrintPlan(const PurgeOptions& options) {
  std::ostream& out = options.streams.out;
  const std::string& newest = options.found.newest;
  if (!newest.empty())
    printer::PrintShown(out, "The following version is the newest version:\n  - {}\n", newest);
  PrintVersionsInUse(options.found.in_use, out);
  if (options.versions.empty()) return Print(out, "No resources need to be purged:\n");
  Print(out, "The following versions will be purged:\n");
  for (const std::string& version : options.versions) printer::PrintShown(out, "  - {}\n", version);
}

}  // namespace

void PurgeOptions::Complete() {
  found = ReadAddonVersions(factory.client(), name);
  if (!all) return;
  for (const std::string& version : found.existing) {
    if (!found.IsInUse(version) && !found.IsNewest(version) && !Contains(versions, version)) {
      versions.push_back(version);
    }
  }
  if (delete_newest_version) versions.push_back(found.newest);
}

void PurgeOptions::Validate() const {
  if (!all && versions.empty()) {
    throw Error("no versions specified and --all flag is not set; please specify versions or use --all");
  }
  for (const std::string& version : versions) {
    if (!found.existing.contains(version)) {
      throw Error("specified version {} does not exist for resource {}", version, name);
    }
    if (found.IsNewest(version)) {
      throw Error("specified version {} cannot be purged as it is the newest version", version);
    }
    if (found.IsInUse(version)) {
      throw Error("specified version {} cannot be purged as it is currently in use", version);
    }
  }
  PrintPlan(*this);
}

void PurgeOptions::CleanSubResources() const {
  if (versions.empty()) return;
  Print(streams.out, "The following resources will be purged:\n");
  const std::vector<Leftover> leftovers = FindLeftovers(*this);
  for (const Leftover& leftover : leftovers) printer::PrintShown(streams.out, "  - {}\n", leftover.String());

  if (dry_run) return;
  if (!auto_approve && !ConfirmPurge(streams)) return Print(streams.out, "Purge operation aborted.\n");
  for (const Leftover& leftover : leftovers) {
    WithContext("failed to purge resource " + leftover.String(),
                [&] { factory.client().Delete(leftover.resource, leftover.namespace_, leftover.name); });
    printer::PrintShown(streams.out, "Purged resource: {}\n", leftover.String());
  }
}

cli::CommandPtr NewPurgeCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "purge ADDON_NAME",
      .summary = "Purge the sub-resources of specified addon and versions",
      .example = R"(
          # Purge specific versions of redis addon resources
          quarx addon purge redis --versions=0.9.1,0.9.2

          # Purge all unused and outdated resources of redis addon
          quarx addon purge redis --all

          # Print the resources that would be purged, and no resource is actually purged
          quarx addon purge redis --dry-run)",
  });
  auto& options = command->Own<PurgeOptions>(factory, streams);
  cli::FlagSet& flags = command->flags();
  flags.StringSlice("versions", options.versions, "Specify the versions of resources to purge.");
  flags.Bool(
      "all", options.all,
      "If set to true, all resources will be purged, including those that are unused and not the newest "
      "version.");
  flags.Bool("dry-run", options.dry_run,
             "If set to true, only print the resources that would be purged, and no resource is actually "
             "purged.");
  flags.Bool("auto-approve", options.auto_approve, "Skip interactive approval before deleting");
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kAddons));
  command->OnRun([&options](const Strings& args) {
    if (args.empty()) throw Error("no addon provided; please specify the name of addon");
    options.name = args.front();
    options.Complete();
    options.Validate();
    options.CleanSubResources();
  });
  return command;
}

}  // namespace quarx::cmd::addon
