#include "src/apis/apps/v1/service.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(Service, ALWAYS(name), NOT_EMPTY(serviceName), NOT_EMPTY(annotations), ALWAYS(spec),
       NOT_EMPTY(roleSelector))

FIELDS(ComponentService, INLINE_BASE(Service), WHEN_SET(podService), WHEN_SET(disableAutoProvision))

FIELDS(ClusterService, INLINE_BASE(Service), NOT_EMPTY(componentSelector))

FIELDS(ClusterComponentService, ALWAYS(name), NOT_EMPTY(serviceType), NOT_EMPTY(annotations),
       WHEN_SET(podService))

FIELDS(ServiceRefDeclarationSpec, ALWAYS(serviceKind), ALWAYS(serviceVersion))

FIELDS(ServiceRefDeclaration, ALWAYS(name), ALWAYS(serviceRefDeclarationSpecs), WHEN_SET(optional))

FIELDS(ServiceRefServiceSelector, NOT_EMPTY(component), ALWAYS(service), NOT_EMPTY(port))

FIELDS(ServiceRefPodFQDNsSelector, ALWAYS(component), WHEN_SET(role))

FIELDS(ServiceRefCredentialSelector, ALWAYS(component), ALWAYS(name))

FIELDS(ServiceRefClusterSelector, ALWAYS(cluster), WHEN_SET(service), WHEN_SET(podFQDNs),
       WHEN_SET(credential))

FIELDS(ServiceRef, ALWAYS(name), NOT_EMPTY(namespace_), NOT_EMPTY(cluster), WHEN_SET(clusterServiceSelector),
       NOT_EMPTY(serviceDescriptor))

}  // namespace quarx::apps::v1
