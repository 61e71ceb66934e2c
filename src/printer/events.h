// Kubernetes events in views.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/event.h"

namespace quarx::printer {

// Those of that type, or all for the empty type, earliest first. They point into `events`.
std::vector<const kube::Event*> SortEventsByLastTimestamp(const std::vector<kube::Event>& events,
                                                          std::string_view type);

// When it last happened, or else when it was created.
std::string GetEventTimeStr(const kube::Event& event);

// "Service/s1". A pod is called an Instance.
std::string GetEventObject(const kube::Event& event);

// The section "Warning Events" of a description.
void PrintAllWarningEvents(const std::vector<kube::Event>& events, std::ostream& out);

}  // namespace quarx::printer
