/*
 * Defines the field tables of the records that say what is backed up and how. BackupMethod nests
 * BackupTarget, which in turn nests the pod selector, credential, resources and port. PodSelector
 * places the fields of labelSelector directly among its own through INLINE, while
 * fallbackLabelSelector keeps a key to itself, so the two selectors do not collide. In
 * EncryptionConfig, passPhraseSecretKeyRef is optional yet marked ALWAYS.
 */
#include "src/apis/dataprotection/v1alpha1/backup_method.h"

#include "lib/data/record_fields.h"

namespace quarx::dataprotection::v1alpha1 {

FIELDS(ParameterPair, ALWAYS(name), ALWAYS(value))

FIELDS(PodSelector, INLINE(labelSelector), WHEN_SET(fallbackLabelSelector), NOT_EMPTY(strategy),
       NOT_EMPTY(useParentSelectedPods))

FIELDS(ConnectionCredential, ALWAYS(secretName), NOT_EMPTY(usernameKey), NOT_EMPTY(passwordKey),
       NOT_EMPTY(hostKey), NOT_EMPTY(portKey))

FIELDS(KubeResources, WHEN_SET(selector), NOT_EMPTY(included), NOT_EMPTY(excluded))

FIELDS(ContainerPort, NOT_EMPTY(containerName), NOT_EMPTY(portName))

FIELDS(BackupTarget, NOT_EMPTY(name), WHEN_SET(podSelector), WHEN_SET(connectionCredential),
       WHEN_SET(resources), NOT_EMPTY(serviceAccountName), WHEN_SET(containerPort))

FIELDS(TargetVolumeInfo, NOT_EMPTY(volumes), NOT_EMPTY(volumeMounts))

FIELDS(RuntimeSettings, ALWAYS(resources))

FIELDS(BackupMethod, ALWAYS(name), NOT_EMPTY(compatibleMethod), WHEN_SET(snapshotVolumes),
       NOT_EMPTY(actionSetName), WHEN_SET(targetVolumes), NOT_EMPTY(env), WHEN_SET(runtimeSettings),
       WHEN_SET(target), NOT_EMPTY(targets))

FIELDS(EncryptionConfig, ALWAYS(algorithm), ALWAYS(passPhraseSecretKeyRef))

}  // namespace quarx::dataprotection::v1alpha1
