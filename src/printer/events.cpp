/*
 * Selects, orders and words events for display. PrintAllWarningEvents takes its rows from
 * SortEventsByLastTimestamp and fills the time and object columns through the two getters.
 */
#include "src/printer/events.h"

#include <algorithm>

#include "src/printer/printer.h"
#include "src/printer/times.h"

namespace quarx::printer {

std::vector<const kube::Event*> SortEventsByLastTimestamp(const std::vector<kube::Event>& events,
                                                          std::string_view type) {
  std::vector<const kube::Event*> sorted;
  for (const kube::Event& event : events) {
    // Stores the address of the caller's element, so the vector must neither be destroyed nor
    // reallocated while the result is in use.
    if (type.empty() || event.type == type) sorted.push_back(&event);
  }
  // Stable, so events with equal times keep the order they came in.
  std::ranges::stable_sort(sorted, {}, &kube::Event::lastTimestamp);
  return sorted;
}

std::string GetEventTimeStr(const kube::Event& event) {
  return TimeFormat(event.lastTimestamp.IsZero() ? event.metadata.creationTimestamp : event.lastTimestamp);
}

std::string GetEventObject(const kube::Event& event) {
  const kube::ObjectReference& object = event.involvedObject;
  return fmt::format("{}/{}", object.kind == "Pod" ? "Instance" : object.kind, object.name);
}

void PrintAllWarningEvents(const std::vector<kube::Event>& events, std::ostream& out) {
  const std::vector<const kube::Event*> warnings = SortEventsByLastTimestamp(events, kube::kEventTypeWarning);
  // Without warnings the title's own line ends in the placeholder and no table header follows.
  Print(out, "\nWarning Events: {}\n", warnings.empty() ? kNone : "");
  if (warnings.empty()) return;
  TablePrinter table(out, {"TIME", "TYPE", "REASON", "OBJECT", "MESSAGE"});
  for (const kube::Event* event : warnings) {
    table.AddRow(
        {GetEventTimeStr(*event), event->type, event->reason, GetEventObject(*event), event->message});
  }
  table.Print();
}

}  // namespace quarx::printer
