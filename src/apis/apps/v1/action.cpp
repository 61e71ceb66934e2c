#include "src/apis/apps/v1/action.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1 {

FIELDS(ExecAction, NOT_EMPTY(image), NOT_EMPTY(env), NOT_EMPTY(command), NOT_EMPTY(args),
       NOT_EMPTY(targetPodSelector), NOT_EMPTY(matchingKey), NOT_EMPTY(container))

FIELDS(HTTPHeader, ALWAYS(name), ALWAYS(value))

FIELDS(HTTPAction, ALWAYS(port), NOT_EMPTY(host), NOT_EMPTY(scheme), NOT_EMPTY(path), NOT_EMPTY(method),
       NOT_EMPTY(headers), NOT_EMPTY(body))

FIELDS(GRPCResponse, NOT_EMPTY(status), NOT_EMPTY(message))

FIELDS(GRPCAction, ALWAYS(port), NOT_EMPTY(host), ALWAYS(service), ALWAYS(method), NOT_EMPTY(request),
       ALWAYS(response))

FIELDS(RetryPolicy, NOT_EMPTY(maxRetries), NOT_EMPTY(retryInterval))

FIELDS(Action, WHEN_SET(exec), WHEN_SET(http), WHEN_SET(grpc), NOT_EMPTY(targetPodSelector),
       NOT_EMPTY(matchingKey), NOT_EMPTY(timeoutSeconds), WHEN_SET(retryPolicy), WHEN_SET(preCondition))

FIELDS(Probe, INLINE_BASE(Action), NOT_EMPTY(initialDelaySeconds), NOT_EMPTY(periodSeconds),
       NOT_EMPTY(successThreshold), NOT_EMPTY(failureThreshold))

FIELDS(ComponentLifecycleActions, WHEN_SET(postProvision), WHEN_SET(preTerminate), WHEN_SET(roleProbe),
       WHEN_SET(availableProbe), WHEN_SET(switchover), WHEN_SET(memberJoin), WHEN_SET(memberLeave),
       WHEN_SET(readonly), WHEN_SET(readwrite), WHEN_SET(dataDump), WHEN_SET(dataLoad), WHEN_SET(reconfigure),
       WHEN_SET(accountProvision))

FIELDS(ActionOutputMatcher, WHEN_SET(equalTo), WHEN_SET(contains))

FIELDS(ActionAssertion, WHEN_SET(succeed), WHEN_SET(stdout_), WHEN_SET(stderr_))

FIELDS(ComponentAvailableProbeAssertion, INLINE_BASE(ActionAssertion), NOT_EMPTY(and_), NOT_EMPTY(or_),
       WHEN_SET(not_), WHEN_SET(strict))

FIELDS(ComponentAvailableExpression, WHEN_SET(all), WHEN_SET(any), WHEN_SET(none), WHEN_SET(majority))

FIELDS(ComponentAvailableCondition, INLINE_BASE(ComponentAvailableExpression), NOT_EMPTY(and_),
       NOT_EMPTY(or_), WHEN_SET(not_))

FIELDS(ComponentAvailableWithProbe, WHEN_SET(timeWindowSeconds), WHEN_SET(condition), NOT_EMPTY(description))

FIELDS(ComponentAvailable, WHEN_SET(withPhases), WHEN_SET(withRole), WHEN_SET(withProbe))

}  // namespace quarx::apps::v1
