#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/kube/meta.h"

namespace quarx::kube {

inline constexpr char kEventTypeNormal[] = "Normal";
inline constexpr char kEventTypeWarning[] = "Warning";

struct EventSource {
  std::string component;
  std::string host;
  Object other_keys;

  static data::FieldTable Fields();
};

struct EventSeries {
  int32_t count = 0;
  MicroTimestamp lastObservedTime;
  Object other_keys;

  static data::FieldTable Fields();
};

struct Event : ApiObject {
  static constexpr const Resource& kResource = kEvents;

  ObjectReference involvedObject;
  std::string reason;
  std::string message;
  EventSource source;
  Timestamp firstTimestamp;
  Timestamp lastTimestamp;
  int32_t count = 0;
  std::string type;
  MicroTimestamp eventTime;
  std::optional<EventSeries> series;
  std::string reportingComponent;
  std::string reportingInstance;
  Object other_keys;

  static data::FieldTable Fields();
};

}  // namespace quarx::kube
