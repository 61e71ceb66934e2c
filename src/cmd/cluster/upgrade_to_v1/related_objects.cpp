#include "src/cmd/cluster/upgrade_to_v1/related_objects.h"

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
  const kube::ListOptions selection{.label_selector = InstanceSelector(cluster)};
  Array configurations;
  // A server that does not serve the legacy kind holds none of them.
  util::IgnoreNotFound([&] { configurations = client.List(types::kLegacyConfigurations, ns, selection); });
  for (const Value& configuration : configurations) {
    client.Delete(types::kLegacyConfigurations, ns, NameOf(configuration));
  }
}

void RelatedObjects::NormalizeConfigMaps() const {
  for (const Value& map : client.List(kube::kConfigMaps, ns, {.label_selector = InstanceSelector(cluster)})) {
    if (FindLabel(map, kConfigSpecLabel) != nullptr) {
      RemoveOwners(client, ns, NameOf(map));
    } else if (FindLabel(map, kTemplateNameLabel) != nullptr) {
      client.DeleteIfExists(kube::kConfigMaps, ns, NameOf(map));
    }
  }
}

}  // namespace quarx::cmd::cluster::upgrade_to_v1
