#include "src/apis/apps/v1/security.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(PasswordConfig, NOT_EMPTY(length), NOT_EMPTY(numDigits), NOT_EMPTY(numSymbols),
       NOT_EMPTY(symbolCharacters), NOT_EMPTY(letterCase), NOT_EMPTY(seed))

FIELDS(SystemAccountStatement, NOT_EMPTY(create), NOT_EMPTY(delete_), NOT_EMPTY(update))

FIELDS(SystemAccount, ALWAYS(name), NOT_EMPTY(initAccount), WHEN_SET(statement),
       ALWAYS(passwordGenerationPolicy))

FIELDS(ProvisionSecretRef, ALWAYS(name), ALWAYS(namespace_), NOT_EMPTY(password))

FIELDS(ComponentSystemAccount, ALWAYS(name), WHEN_SET(disabled), WHEN_SET(passwordConfig),
       WHEN_SET(secretRef))

FIELDS(TLS, ALWAYS(volumeName), ALWAYS(mountPath), WHEN_SET(defaultMode), WHEN_SET(caFile),
       WHEN_SET(certFile), WHEN_SET(keyFile))

FIELDS(TLSSecretRef, ALWAYS(namespace_), ALWAYS(name), ALWAYS(ca), ALWAYS(cert), ALWAYS(key))

FIELDS(Issuer, ALWAYS(name), WHEN_SET(secretRef))

FIELDS(TLSConfig, NOT_EMPTY(enable), WHEN_SET(issuer))

}  // namespace quarx::apps::v1
