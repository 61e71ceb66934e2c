/*
 * Sorts the results into sections by verdict and prints them with the function that belongs to the
 * chosen format. The sections run from pass through warn to fail, and empty ones are dropped.
 * HasFailures depends on both: it looks at the last section alone. The same sections serve the
 * printing and the returned answer, so the two cannot disagree.
 */
#include "src/preflight/output.h"

#include "lib/base/format.h"
#include "lib/data/yaml.h"
#include "lib/term/color.h"
#include "lib/term/streams.h"
#include "src/spinner/spinner.h"

namespace quarx::preflight {
namespace {

// The results that have one verdict.
struct Section {
  Verdict verdict;
  std::string_view heading;
  term::Style style;
  Array items;
};

using Sections = std::vector<Section>;

Object ToItem(const AnalyzeResult& result) {
  Object item = {{"title", result.title}, {"message", result.finding.message}};
  // The keys "uri" and "strict" are present only when they say something.
  if (!result.finding.uri.empty()) item["uri"] = result.finding.uri;
  if (result.strict) item["strict"] = true;
  return item;
}

// Only those that have something to show.
Sections SortIntoSections(const AnalyzeResults& results, PassedChecks passed) {
  Sections sections = {{Verdict::kPass, "Pass", term::kBoldGreen},
                       {Verdict::kWarn, "Warn", term::kBoldYellow},
                       {Verdict::kFail, "Fail", term::kBoldRed}};
  // Relies on the pass section being the first of the three.
  if (passed == PassedChecks::kHidden) sections.erase(sections.begin());
  for (Section& section : sections) {
    for (const AnalyzeResult& result : results) {
      // A result with the verdict kNone matches no section and is thereby left out. Within a
      // section the results keep their order.
      if (result.finding.verdict == section.verdict) section.items.push_back(ToItem(result));
    }
  }
  // Without this an empty fail section would stay at the end, and HasFailures would report a
  // failure on every run.
  std::erase_if(sections, [](const Section& section) { return section.items.empty(); });
  return sections;
}

bool HasFailures(const Sections& sections) {
  // The test for emptiness must come first, since back() on an empty vector is undefined.
  return !sections.empty() && sections.back().verdict == Verdict::kFail;
}

void ShowJson(const Sections& sections, std::ostream& out, std::ostream& /*progress*/) {
  Object document;
  // The headings in lower case are the keys: "pass", "warn" and "fail". A section without items
  // has no key at all.
  for (const Section& section : sections) document[ToLower(section.heading)] = section.items;
  Print(out, "{}\n", data::ToJson(document, {.indent = "  ", .keys = data::KeyOrder::kAsGiven}));
}

// A file gets the headings without colour.
void ShowYaml(const Sections& sections, std::ostream& out, std::ostream& /*progress*/) {
  for (const Section& section : sections) {
    const std::string heading = fmt::format("{} items", section.heading);
    Print(out, "{}\n{}", term::IsTerminal(out) ? term::Styled(section.style, heading) : heading,
          data::ToYaml(section.items, {.keys = data::KeyOrder::kAsGiven}));
  }
}

// The spinner draws on `progress`, which is `out` unless the report goes to a file.
void ShowSummary(const Sections& sections, std::ostream& out, std::ostream& progress) {
  spinner::Spinner spinner(progress, spinner::SpinnerMsg("Kubernetes cluster preflight"));
  Strings lines;
  for (const Section& section : sections) {
    lines.push_back(term::IsTerminal(out) ? term::Styled(section.style, section.heading)
                                          : std::string(section.heading));
    for (const Value& item : section.items) lines.push_back("- " + data::GetString(item, {"message"}));
  }
  // The spinner is brought to its end before the report is printed, because both may go to the
  // same stream.
  if (HasFailures(sections)) {
    spinner.Fail();
  } else {
    spinner.Success();
  }
  // The format indents the first line and the separator each later one, so "Fail" and "- no nodes"
  // are printed as "  Fail" and "  - no nodes".
  Print(out, "  {}\n", Join(lines, "\n  "));
}

// The functions share one signature so that they fit in one table, which is why those for JSON and
// YAML take a `progress` that they do not use.
struct Format {
  std::string_view name;
  void (*show)(const Sections& sections, std::ostream& out, std::ostream& progress);
};

constexpr Format kFormats[] = {{"json", ShowJson}, {"yaml", ShowYaml}, {"quarx", ShowSummary}};

}  // namespace

bool ShowTextResults(const AnalyzeResults& results, std::string_view format, PassedChecks passed,
                     std::ostream& out, std::ostream& progress) {
  // Looked up before anything else is done, so that an unknown name leaves both streams untouched.
  const Format* chosen = FindByName(kFormats, format);
  if (chosen == nullptr) throw Error("unknown output format: {}", Quote(format));
  const Sections sections = SortIntoSections(results, passed);
  chosen->show(sections, out, progress);
  return HasFailures(sections);
}

}  // namespace quarx::preflight
