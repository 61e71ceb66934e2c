/*
 * Defines the Fields() tables of the pod structs, pairing members with the conditions under which
 * their keys are written.
 */
#include "lib/kube/pod.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

// ALWAYS sets containers apart from the other lists, which are marked NOT_EMPTY. Members are named
// one by one, so one added to the struct needs an entry here too.
FIELDS(PodSpec, NOT_EMPTY(volumes), NOT_EMPTY(initContainers), ALWAYS(containers),
       NOT_EMPTY(ephemeralContainers), NOT_EMPTY(nodeSelector), NOT_EMPTY(serviceAccountName),
       NOT_EMPTY(nodeName), NOT_EMPTY(hostNetwork), NOT_EMPTY(hostname), NOT_EMPTY(subdomain),
       WHEN_SET(affinity), NOT_EMPTY(tolerations), OTHER_KEYS(other_keys))

FIELDS(PodTemplateSpec, ALWAYS(metadata), ALWAYS(spec), OTHER_KEYS(other_keys))

FIELDS(PodStatus, NOT_EMPTY(phase), NOT_EMPTY(conditions), NOT_EMPTY(message), NOT_EMPTY(reason),
       NOT_EMPTY(hostIP), NOT_EMPTY(podIP), NOT_EMPTY(startTime), NOT_EMPTY(initContainerStatuses),
       NOT_EMPTY(containerStatuses), OTHER_KEYS(other_keys))

FIELDS(Pod, INLINE_BASE(ApiObject), ALWAYS(spec), ALWAYS(status), OTHER_KEYS(other_keys))

}  // namespace quarx::kube
