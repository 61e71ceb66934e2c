#include "src/apis/apps/v1alpha1/service_descriptor.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ServiceDescriptorSpec, ALWAYS(serviceKind), ALWAYS(serviceVersion), WHEN_SET(endpoint), WHEN_SET(host),
       WHEN_SET(port), WHEN_SET(auth))

FIELDS(ServiceDescriptorStatus, NOT_EMPTY(phase), NOT_EMPTY(message), NOT_EMPTY(observedGeneration))

FIELDS(ServiceDescriptor, INLINE_BASE(kube::ApiObject), ALWAYS(spec), ALWAYS(status))

}  // namespace quarx::apps::v1alpha1
