#include "src/cmd/cluster/upgrade_to_v1/related_objects.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/kube/secret.h"
#include "src/cluster/lookup.h"
#include "src/cmd/cluster/upgrade_to_v1/mappings.h"
#include "src/types/labels.h"
#include "src/types/resources.h"
#include "src/util/lookups.h"
#include "src/util/names.h"

namespace quarx::cmd::cluster::upgrade_to_v1 {
namespace {

using quarx::cluster::InstanceSelector;

constexpr char kManager[] = "dorvane";
constexpr char kLegacyAccountLabel[] = "account.dorvane.io/name";
constexpr char kSystemAccountLabel[] = "apps.dorvane.io/system-account";
constexpr char kConfigSpecLabel[] = "config.dorvane.io/config-spec";
constexpr char kTemplateNameLabel[] = "config.dorvane.io/template-name";

std::string NameOf(const Value& object) { return data::GetString(object, {"metadata", "name"}); }

const Value* FindLabel(const Value& object, std::string_view key) {
  return data::Find(object, {"metadata", "labels", key});
}

bool OwnedByLegacyConfiguration(const Value& config_map) {
  const Value* owners = data::Find(config_map, {"metadata", "ownerReferences"});
  if (owners == nullptr || !owners->is_array()) return false;
  return std::ranges::any_of(owners->get_array(), [](const Value& owner) {
    return data::GetString(owner, {"kind"}) == types::kLegacyConfigurations.kind &&
           kube::GroupVersion::Parse(data::GetString(owner, {"apiVersion"})).group == types::kAppsGroup;
  });
}

Array ListConfigurations(const kube::Client& client, std::string_view ns, std::string_view cluster) {
  Array configurations;
  // A server that does not serve the legacy kind holds none of them.
  util::IgnoreNotFound([&] {
    configurations =
        client.List(types::kLegacyConfigurations, ns, {.label_selector = InstanceSelector(cluster)});
  });
  return configurations;
}

Array ListConfigMaps(const kube::Client& client, std::string_view ns, std::string_view cluster) {
  return client.List(kube::kConfigMaps, ns, {.label_selector = InstanceSelector(cluster)});
}

void RemoveOwners(const kube::Client& client, std::string_view ns, std::string_view config_map) {
  util::IgnoreNotFound([&] {
    client.Patch(kube::kConfigMaps, ns, config_map, kube::PatchType::kMerge,
                 Object{{"metadata", Object{{"ownerReferences", nullptr}}}});
  });
}

}  // namespace

void RelatedObjects::ConvertCredential(const apps::v1alpha1::ClusterSpec& legacy) const {
  const auto credential = client.Get<kube::Secret>(ns, cluster + "-conn-credential");
  const DefinitionAccount* owner = FindAccount(legacy.clusterDefinitionRef);
  if (owner == nullptr) throw Error("unknown cluster definition {}", legacy.clusterDefinitionRef);

  // The table names the component as the cluster definition does; the platform looks for the account under
  // the name that the cluster gave it.
  for (const apps::v1alpha1::ClusterComponentSpec& component : legacy.componentSpecs) {
    if (component.componentDefRef != owner->component) continue;
    auto secret = kube::NewObject<kube::Secret>(
        ns, util::GenerateAccountSecretName(cluster, component.name, owner->account));
    secret.metadata.labels = {{types::kAppManagedByLabel, kManager},
                              {types::kAppInstanceLabel, cluster},
                              {types::kComponentNameLabel, component.name},
                              {kSystemAccountLabel, std::string(owner->account)}};
    for (const char* key : {"username", "password"}) secret.data[key].content = credential.DataOf(key);
    try {
      client.Create(secret);
    } catch (const Error& error) {
      if (!kube::IsAlreadyExists(error)) throw;
    }
  }
}

void RelatedObjects::ConvertAccounts() const {
  for (Value& secret : client.List(kube::kSecrets, ns, {.label_selector = InstanceSelector(cluster)})) {
    const Value* account = FindLabel(secret, kLegacyAccountLabel);
    if (account == nullptr) continue;
    data::Set(secret, {"metadata", "labels", kSystemAccountLabel}, *account);
    client.Update(kube::kSecrets, ns, secret);
  }
}

void RelatedObjects::ConvertServices(std::ostream& out) const {
  const std::string managed = InstanceSelector(cluster, types::kAppManagedByLabel, kManager);
  for (Value& service : client.List(kube::kServices, ns, {.label_selector = managed})) {
    Print(out, "{}\n", NameOf(service));
    if (!data::Remove(service, {"spec", "selector", types::kAppNameLabel})) continue;
    client.Update(kube::kServices, ns, service);
    Print(out, "{}\n", data::FormatValue(data::Get(service, {"spec", "selector"})));
  }
}

void RelatedObjects::DeleteConfiguration() const {
  // One that has gone since it was listed is as good as deleted.
  for (const Value& configuration : ListConfigurations(client, ns, cluster)) {
    client.DeleteIfExists(types::kLegacyConfigurations, ns, NameOf(configuration));
  }
}

void RelatedObjects::NormalizeConfigMaps() const {
  for (const Value& map : ListConfigMaps(client, ns, cluster)) {
    if (FindLabel(map, kConfigSpecLabel) != nullptr) {
      RemoveOwners(client, ns, NameOf(map));
    } else if (FindLabel(map, kTemplateNameLabel) != nullptr) {
      client.DeleteIfExists(kube::kConfigMaps, ns, NameOf(map));
    }
  }
}

// A rendered configuration counts only while a legacy Configuration owns it: other owners may be the
// platform's own by now.
bool RelatedObjects::CleanUpLeft() const {
  const bool maps_left = std::ranges::any_of(ListConfigMaps(client, ns, cluster), [](const Value& map) {
    return FindLabel(map, kConfigSpecLabel) != nullptr ? OwnedByLegacyConfiguration(map)
                                                       : FindLabel(map, kTemplateNameLabel) != nullptr;
  });
  return maps_left || !ListConfigurations(client, ns, cluster).empty();
}

}  // namespace quarx::cmd::cluster::upgrade_to_v1
