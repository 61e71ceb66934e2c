#include "src/apis/apps/v1/vars.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(NamedVar, NOT_EMPTY(name), WHEN_SET(option))

FIELDS(RoledVar, NOT_EMPTY(role), WHEN_SET(option))

FIELDS(MultipleClusterObjectValueFormatFlatten, ALWAYS(delimiter), ALWAYS(keyValueDelimiter))

FIELDS(MultipleClusterObjectCombinedOption, WHEN_SET(newVarSuffix), NOT_EMPTY(valueFormat),
       WHEN_SET(flattenFormat))

FIELDS(MultipleClusterObjectOption, WHEN_SET(requireAllComponentObjects), ALWAYS(strategy),
       WHEN_SET(combinedOption))

FIELDS(ClusterObjectReference, NOT_EMPTY(compDef), NOT_EMPTY(name), WHEN_SET(optional),
       WHEN_SET(multipleClusterObjectOption))

FIELDS(ContainerVars, ALWAYS(name), WHEN_SET(port))

FIELDS(HostNetworkVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(container))

FIELDS(ServiceVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(serviceType), WHEN_SET(host),
       WHEN_SET(loadBalancer), WHEN_SET(port))

FIELDS(CredentialVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(username), WHEN_SET(password))

FIELDS(TLSVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(enabled))

FIELDS(ServiceRefVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(endpoint), WHEN_SET(host),
       WHEN_SET(port), WHEN_SET(podFQDNs), WHEN_SET(username), WHEN_SET(password))

FIELDS(ResourceVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(cpu), WHEN_SET(cpuLimit),
       WHEN_SET(memory), WHEN_SET(memoryLimit), WHEN_SET(storage))

FIELDS(ComponentVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(componentName),
       WHEN_SET(shortName), WHEN_SET(replicas), WHEN_SET(podNames), WHEN_SET(podFQDNs),
       WHEN_SET(podNamesForRole), WHEN_SET(podFQDNsForRole))

FIELDS(ClusterVarSelector, WHEN_SET(namespace_), WHEN_SET(clusterName), WHEN_SET(clusterUID))

FIELDS(VarSource, WHEN_SET(configMapKeyRef), WHEN_SET(secretKeyRef), WHEN_SET(hostNetworkVarRef),
       WHEN_SET(serviceVarRef), WHEN_SET(credentialVarRef), WHEN_SET(tlsVarRef), WHEN_SET(serviceRefVarRef),
       WHEN_SET(resourceVarRef), WHEN_SET(componentVarRef), WHEN_SET(clusterVarRef))

FIELDS(EnvVar, ALWAYS(name), NOT_EMPTY(value), WHEN_SET(valueFrom), WHEN_SET(expression))

}  // namespace quarx::apps::v1
