/*
 * Turns labels, times and name-value pairs into text for the views, with the empty text as the
 * common sign for "absent" that PrintPairs then skips.
 */
#include "src/backup/view_parts.h"

#include "src/printer/printer.h"
#include "src/printer/times.h"
#include "src/types/labels.h"

namespace quarx::backup {

// The result is a reference that may point into the object's labels, so do not keep it beyond the
// object.
const std::string& ClusterOf(const kube::ApiObject& object) {
  return ValueOf(object.metadata.labels, types::kAppInstanceLabel);
}

const std::string& ComponentOf(const kube::ApiObject& object) {
  return ValueOf(object.metadata.labels, types::kComponentNameLabel);
}

std::string ShowTime(const std::optional<kube::Timestamp>& time) {
  return time ? printer::TimeFormat(*time) : "";
}

std::string ShowDuration(const std::optional<kube::TimeSpan>& span) {
  // The cast cuts off fractions of a second: 90.7 s is shown as 90 s.
  return span ? HumanDuration(std::chrono::duration_cast<std::chrono::seconds>(span->duration)) : "";
}

void PrintPairs(std::ostream& out, std::initializer_list<Pair> pairs, size_t indent) {
  for (const auto& [name, value] : pairs) {
    if (!value.empty()) printer::PrintPairStringToLine(out, name, value, indent);
  }
}

void PrintEntryNumber(std::ostream& out, size_t number) {
  Print(out, "=================== {} ===================\n", number);
}

}  // namespace quarx::backup
