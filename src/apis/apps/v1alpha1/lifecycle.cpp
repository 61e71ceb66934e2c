#include "src/apis/apps/v1alpha1/lifecycle.h"

#include "lib/data/record_fields.h"

namespace quarx::apps::v1alpha1 {

FIELDS(ExecAction, NOT_EMPTY(command), NOT_EMPTY(args))

FIELDS(HTTPAction, NOT_EMPTY(path), ALWAYS(port), NOT_EMPTY(host), NOT_EMPTY(scheme), NOT_EMPTY(method),
       NOT_EMPTY(httpHeaders))

FIELDS(Action, NOT_EMPTY(image), WHEN_SET(exec), WHEN_SET(http), NOT_EMPTY(env), NOT_EMPTY(targetPodSelector),
       NOT_EMPTY(matchingKey), NOT_EMPTY(container), NOT_EMPTY(timeoutSeconds), WHEN_SET(retryPolicy),
       WHEN_SET(preCondition))

FIELDS(LifecycleActionHandler, WHEN_SET(builtinHandler), WHEN_SET(customHandler))

FIELDS(RoleProbe, INLINE_BASE(LifecycleActionHandler), NOT_EMPTY(initialDelaySeconds),
       NOT_EMPTY(timeoutSeconds), NOT_EMPTY(periodSeconds))

FIELDS(ComponentSwitchover, WHEN_SET(withCandidate), WHEN_SET(withoutCandidate),
       NOT_EMPTY(scriptSpecSelectors))

FIELDS(ComponentLifecycleActions, WHEN_SET(postProvision), WHEN_SET(preTerminate), WHEN_SET(roleProbe),
       WHEN_SET(switchover), WHEN_SET(memberJoin), WHEN_SET(memberLeave), WHEN_SET(readonly),
       WHEN_SET(readwrite), WHEN_SET(dataDump), WHEN_SET(dataLoad), WHEN_SET(reconfigure),
       WHEN_SET(accountProvision))

}  // namespace quarx::apps::v1alpha1
