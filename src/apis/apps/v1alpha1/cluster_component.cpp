#include "src/apis/apps/v1alpha1/cluster_component.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ClassDefRef, NOT_EMPTY(name), ALWAYS(class_))

FIELDS(ServiceRefClusterSelector, ALWAYS(cluster), WHEN_SET(service), WHEN_SET(credential))

FIELDS(ServiceRef, ALWAYS(name), NOT_EMPTY(namespace_), NOT_EMPTY(cluster), WHEN_SET(clusterServiceSelector),
       NOT_EMPTY(serviceDescriptor))

FIELDS(Affinity, NOT_EMPTY(podAntiAffinity), NOT_EMPTY(topologyKeys), NOT_EMPTY(nodeLabels),
       NOT_EMPTY(tenancy))

FIELDS(PasswordConfig, NOT_EMPTY(length), NOT_EMPTY(numDigits), NOT_EMPTY(numSymbols), NOT_EMPTY(letterCase),
       NOT_EMPTY(seed))

FIELDS(ProvisionSecretRef, ALWAYS(name), ALWAYS(namespace_))

FIELDS(ComponentSystemAccount, ALWAYS(name), WHEN_SET(passwordConfig), WHEN_SET(secretRef))

FIELDS(ClusterComponentConfigSource, NOT_EMPTY(configMap))

FIELDS(ClusterComponentConfig, WHEN_SET(name), INLINE_BASE(ClusterComponentConfigSource))

FIELDS(ClusterSwitchPolicy, ALWAYS(type))

FIELDS(TLSSecretRef, ALWAYS(name), ALWAYS(ca), ALWAYS(cert), ALWAYS(key))

FIELDS(Issuer, ALWAYS(name), WHEN_SET(secretRef))

FIELDS(InstanceUpdateStrategy, WHEN_SET(partition), WHEN_SET(maxUnavailable))

FIELDS(ResourceMeta, ALWAYS(name), ALWAYS(mountPoint), NOT_EMPTY(subPath), NOT_EMPTY(asVolumeFrom))

FIELDS(SecretRef, INLINE_BASE(ResourceMeta), ALWAYS(secret))

FIELDS(ConfigMapRef, INLINE_BASE(ResourceMeta), ALWAYS(configMap))

FIELDS(UserResourceRefs, NOT_EMPTY(secretRefs), NOT_EMPTY(configMapRefs))

FIELDS(InstanceTemplate, ALWAYS(name), WHEN_SET(replicas), NOT_EMPTY(annotations), NOT_EMPTY(labels),
       WHEN_SET(image), WHEN_SET(schedulingPolicy), WHEN_SET(resources), NOT_EMPTY(env), NOT_EMPTY(volumes),
       NOT_EMPTY(volumeMounts), NOT_EMPTY(volumeClaimTemplates))

FIELDS(ClusterComponentSpec, ALWAYS(name), NOT_EMPTY(componentDefRef), NOT_EMPTY(componentDef),
       NOT_EMPTY(serviceVersion), WHEN_SET(classDefRef), NOT_EMPTY(serviceRefs), NOT_EMPTY(enabledLogs),
       NOT_EMPTY(labels), NOT_EMPTY(annotations), NOT_EMPTY(env), ALWAYS(replicas), WHEN_SET(affinity),
       NOT_EMPTY(tolerations), WHEN_SET(schedulingPolicy), ALWAYS(resources), NOT_EMPTY(volumeClaimTemplates),
       NOT_EMPTY(volumes), NOT_EMPTY(services), NOT_EMPTY(systemAccounts), NOT_EMPTY(configs),
       WHEN_SET(switchPolicy), NOT_EMPTY(tls), WHEN_SET(issuer), NOT_EMPTY(serviceAccountName),
       WHEN_SET(updateStrategy), WHEN_SET(instanceUpdateStrategy), WHEN_SET(parallelPodManagementConcurrency),
       WHEN_SET(podUpdatePolicy), WHEN_SET(userResourceRefs), NOT_EMPTY(instances),
       NOT_EMPTY(offlineInstances), WHEN_SET(disableExporter), WHEN_SET(monitor), WHEN_SET(stop))

std::vector<kube::PersistentVolumeClaimTemplate> ClusterComponentSpec::ToVolumeClaimTemplates(
    std::string_view default_storage_class) const {
  std::vector<kube::PersistentVolumeClaimTemplate> claims;
  for (const ClusterComponentVolumeClaimTemplate& source : volumeClaimTemplates) {
    kube::PersistentVolumeClaimTemplate& claim = claims.emplace_back();
    claim.metadata.name = source.name;
    claim.metadata.labels = source.labels;
    claim.metadata.annotations = source.annotations;
    claim.spec = source.spec.ToV1PersistentVolumeClaimSpec(default_storage_class);
  }
  return claims;
}

std::optional<bool> ClusterComponentSpec::GetDisableExporter() const {
  if (!disableExporter && monitor) return !*monitor;
  return disableExporter;
}

}  // namespace quarx::apps::v1alpha1
