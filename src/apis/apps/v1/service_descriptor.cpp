#include "src/apis/apps/v1/service_descriptor.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(CredentialVar, NOT_EMPTY(value), WHEN_SET(valueFrom))

FIELDS(ConnectionCredentialAuth, WHEN_SET(username), WHEN_SET(password))

FIELDS(ServiceDescriptorSpec, ALWAYS(serviceKind), ALWAYS(serviceVersion), WHEN_SET(endpoint), WHEN_SET(host),
       WHEN_SET(port), WHEN_SET(podFQDNs), WHEN_SET(auth))

FIELDS(ServiceDescriptor, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1
