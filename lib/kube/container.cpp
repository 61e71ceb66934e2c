#include "lib/kube/container.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(ResourceRequirements, NOT_EMPTY(limits), NOT_EMPTY(requests), NOT_EMPTY(claims),
       OTHER_KEYS(other_keys))

FIELDS(KeySelector, NOT_EMPTY(name), ALWAYS(key), WHEN_SET(optional), OTHER_KEYS(other_keys))

FIELDS(ObjectFieldSelector, NOT_EMPTY(apiVersion), ALWAYS(fieldPath), OTHER_KEYS(other_keys))

FIELDS(EnvVarSource, WHEN_SET(fieldRef), WHEN_SET(configMapKeyRef), WHEN_SET(secretKeyRef),
       OTHER_KEYS(other_keys))

FIELDS(EnvVar, ALWAYS(name), NOT_EMPTY(value), WHEN_SET(valueFrom), OTHER_KEYS(other_keys))

FIELDS(ContainerPort, NOT_EMPTY(name), NOT_EMPTY(hostPort), ALWAYS(containerPort), NOT_EMPTY(protocol),
       OTHER_KEYS(other_keys))

FIELDS(VolumeMount, ALWAYS(name), NOT_EMPTY(readOnly), ALWAYS(mountPath), NOT_EMPTY(subPath),
       OTHER_KEYS(other_keys))

FIELDS(Container, ALWAYS(name), NOT_EMPTY(image), NOT_EMPTY(command), NOT_EMPTY(args), NOT_EMPTY(ports),
       NOT_EMPTY(env), ALWAYS(resources), NOT_EMPTY(volumeMounts), NOT_EMPTY(imagePullPolicy),
       OTHER_KEYS(other_keys))

FIELDS(ContainerStateWaiting, NOT_EMPTY(reason), NOT_EMPTY(message), OTHER_KEYS(other_keys))

FIELDS(ContainerStateRunning, ALWAYS(startedAt), OTHER_KEYS(other_keys))

FIELDS(ContainerStateTerminated, ALWAYS(exitCode), NOT_EMPTY(signal), NOT_EMPTY(reason), NOT_EMPTY(message),
       ALWAYS(startedAt), ALWAYS(finishedAt), OTHER_KEYS(other_keys))

FIELDS(ContainerState, WHEN_SET(waiting), WHEN_SET(running), WHEN_SET(terminated), OTHER_KEYS(other_keys))

FIELDS(ContainerStatus, ALWAYS(name), ALWAYS(state), ALWAYS(lastState), ALWAYS(ready), ALWAYS(restartCount),
       ALWAYS(image), OTHER_KEYS(other_keys))

}  // namespace quarx::kube
