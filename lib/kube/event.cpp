#include "lib/kube/event.h"

#include "lib/data/record_fields.h"

namespace quarx::kube {

FIELDS(EventSource, NOT_EMPTY(component), NOT_EMPTY(host), OTHER_KEYS(other_keys))

FIELDS(EventSeries, NOT_EMPTY(count), ALWAYS(lastObservedTime), OTHER_KEYS(other_keys))

FIELDS(Event, INLINE_BASE(ApiObject), ALWAYS(involvedObject), NOT_EMPTY(reason), NOT_EMPTY(message),
       ALWAYS(source), ALWAYS(firstTimestamp), ALWAYS(lastTimestamp), NOT_EMPTY(count), NOT_EMPTY(type),
       ALWAYS(eventTime), WHEN_SET(series), ALWAYS(reportingComponent), ALWAYS(reportingInstance),
       OTHER_KEYS(other_keys))

}  // namespace quarx::kube
