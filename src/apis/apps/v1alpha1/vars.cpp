#include "src/apis/apps/v1alpha1/vars.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ServiceVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(host), WHEN_SET(loadBalancer),
       WHEN_SET(port))

FIELDS(ServiceRefVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(endpoint), WHEN_SET(host),
       WHEN_SET(port), WHEN_SET(username), WHEN_SET(password))

FIELDS(ComponentVarSelector, INLINE_BASE(ClusterObjectReference), WHEN_SET(componentName), WHEN_SET(replicas),
       WHEN_SET(instanceNames), WHEN_SET(podFQDNs))

FIELDS(VarSource, WHEN_SET(configMapKeyRef), WHEN_SET(secretKeyRef), WHEN_SET(hostNetworkVarRef),
       WHEN_SET(serviceVarRef), WHEN_SET(credentialVarRef), WHEN_SET(serviceRefVarRef),
       WHEN_SET(componentVarRef))

FIELDS(EnvVar, ALWAYS(name), NOT_EMPTY(value), WHEN_SET(valueFrom), WHEN_SET(expression))

}  // namespace quarx::apps::v1alpha1
