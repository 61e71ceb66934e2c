/*
 * Names the serialized fields of each service record and marks which of them are written even when
 * empty.
 */
#include "lib/kube/service.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

// A nodePort of 0 means that none is assigned, so it is left out, while port and targetPort are
// always written.
FIELDS(ServicePort, NOT_EMPTY(name), NOT_EMPTY(protocol), ALWAYS(port), ALWAYS(targetPort),
       NOT_EMPTY(nodePort), OTHER_KEYS(other_keys))

FIELDS(ServiceSpec, NOT_EMPTY(ports), NOT_EMPTY(selector), NOT_EMPTY(clusterIP), NOT_EMPTY(type),
       NOT_EMPTY(externalIPs), NOT_EMPTY(externalName), OTHER_KEYS(other_keys))

FIELDS(LoadBalancerIngress, NOT_EMPTY(ip), NOT_EMPTY(hostname), OTHER_KEYS(other_keys))

FIELDS(LoadBalancerStatus, NOT_EMPTY(ingress), OTHER_KEYS(other_keys))

FIELDS(ServiceStatus, ALWAYS(loadBalancer), OTHER_KEYS(other_keys))

FIELDS(Service, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

}  // namespace quarx::kube
