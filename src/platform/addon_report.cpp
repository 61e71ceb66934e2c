/*
 * Judges a set of add-ons by their phases and writes the outcome for the user. `CheckAddons` gives
 * flags and a text that a waiting caller can show again and again, while `PrintAddonMsg` writes a
 * closing report: first a table of failures, then the names still on their way. Neither changes
 * the add-ons.
 */
#include "src/platform/addon_report.h"

#include "src/printer/printer.h"
#include "src/printer/times.h"

namespace quarx::platform {
namespace {

namespace api = extensions::v1alpha1;

constexpr size_t kMaxMessageWidth = 120;

void PrintFailedAddonMsg(std::ostream& out, const Addons& addons) {
  printer::TablePrinter table(out, {"NAME", "TIME", "REASON", "MESSAGE"});
  table.SetMaxWidth(table.Column("MESSAGE"), kMaxMessageWidth);
  for (const auto& [name, addon] : addons) {
    if (addon.status.phase != api::kAddonPhaseFailed) continue;
    Strings times, reasons, messages;
    // The three lists grow together, so the nth line of each cell belongs to the same condition. A
    // failed add-on without a condition of status False gets no row, which is why the heading
    // waits for the row count.
    for (const kube::Condition& condition : addon.status.conditions) {
      if (condition.status != kube::kConditionFalse) continue;
      times.push_back(printer::TimeFormat(condition.lastTransitionTime));
      reasons.push_back(condition.reason);
      messages.push_back(condition.message);
    }
    // The messages are read in full, as long as they are, and end the row.
    if (!times.empty()) {
      table.AddRow({name, term::Cell::Lines(times), term::Cell::Lines(reasons),
                    term::Cell::Whole(Join(messages, "\n"))});
    }
  }
  if (table.row_count() == 0) return;
  out << "\nFailed addons:\n";
  table.Print();
}

}  // namespace

AddonStatus CheckAddons(const Addons& addons, AddonGoal goal) {
  const char* reached = goal == AddonGoal::kEnabled ? api::kAddonPhaseEnabled : api::kAddonPhaseDisabled;
  AddonStatus status;
  Strings lines;
  for (const auto& [name, addon] : addons) {
    const std::string& phase = addon.status.phase;
    const bool failed = phase == api::kAddonPhaseFailed;
    if (failed) status.has_failed = true;
    // With one add-on Enabled and one Enabling, the second clears all_enabled and the first clears
    // all_disabled. An empty map leaves both true, so callers must rule that out themselves.
    if (failed || phase == api::kAddonPhaseDisabled || phase == api::kAddonPhaseEnabling) {
      status.all_enabled = false;
    }
    if (failed || phase == api::kAddonPhaseEnabled || phase == api::kAddonPhaseDisabling) {
      status.all_disabled = false;
    }
    lines.push_back(fmt::format("{:<48} {}", term::CellText(name),
                                phase == reached ? printer::BoldGreen("OK") : term::CellText(phase)));
  }
  // Only the lines after the first are indented here; the caller puts the first one in place.
  status.output_msg = Join(lines, "\n  ");
  return status;
}

void PrintAddonMsg(std::ostream& out, const Addons& addons, AddonGoal goal) {
  PrintFailedAddonMsg(out, addons);

  const char* on_the_way = goal == AddonGoal::kEnabled ? api::kAddonPhaseEnabling : api::kAddonPhaseDisabling;
  Strings names;
  for (const auto& [name, addon] : addons) {
    if (addon.status.phase == on_the_way) names.push_back(term::CellText(name));
  }
  if (names.empty()) return;
  Print(out, "\n{} addons: {}\n", on_the_way, Join(names, ", "));
  out << "Please wait for a while and try to run \"quarx addon list\" to check addons status.\n";
}

}  // namespace quarx::platform
