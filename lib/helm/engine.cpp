#include "lib/helm/engine.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/helm/template_files.h"
#include "lib/helm/template_objects.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/lexer.h"
#include "lib/tmpl/limits.h"
#include "lib/tmpl/template_set.h"

namespace quarx::helm {
namespace {

using tmpl::Any;
using tmpl::Datum;
using tmpl::Dict;
using tmpl::Text;

bool IsPartial(std::string_view path) { return path.substr(path.rfind('/') + 1).starts_with('_'); }

std::string WithoutNoValue(std::string text) {
  constexpr std::string_view kNoValue = "<no value>";
  return Contains(text, kNoValue) ? ReplaceAll(text, kNoValue, "") : std::move(text);
}

Datum Required(Text message, Any value) {
  if (value.is_nothing() || (value.is(tmpl::Kind::kText) && value.text().empty())) tmpl::Raise(message);
  return value;
}

// The map under `key`, or else a new one.
Datum TableOf(const Datum& values, std::string_view key) {
  const Datum* table = values.dict().Find(key);
  return table != nullptr && table->is(tmpl::Kind::kDict) ? *table : Dict();
}

// Helm copies only the top two levels of the globals for a sub-chart. What lies deeper is shared, and so a
// template that changes it does that for every chart.
void ShareGlobals(const Datum& parent, const Datum& own, int copied_levels = 2) {
  for (const auto& [key, value] : parent.dict()) {
    const Datum* mine = own.dict().Find(key);
    if (mine == nullptr || !value.is_container()) continue;
    if (copied_levels > 1 && value.is(tmpl::Kind::kDict) && mine->is(tmpl::Kind::kDict)) {
      ShareGlobals(value, *mine, copied_levels - 1);
    } else if (tmpl::DeepEqual(value, *mine)) {
      own.SharedDict()->Set(key, value);
    }
  }
}

class Engine {
 public:
  explicit Engine(const RenderOptions& options)
      : lookup_(options.lookup),
        release_(ReleaseObject(options.release)),
        capabilities_(CapabilitiesObject(options.capabilities)) {
    tmpl::Functions& functions = set_.functions();
    tmpl::AddCommonFunctions(functions);
    functions.Add("required", Required);
    functions.Add("include", [this](Text name, Any data) { return Include(name, data); });
    functions.Add("tpl", [this](Text text, Any data) { return Tpl(text, data); });
    functions.Add("lookup", [this](Text api_version, Text kind, Text namespace_, Text name) {
      return tmpl::FromObject(lookup_ ? lookup_(api_version, kind, namespace_, name) : Object());
    });
  }

  StringMap Render(const Chart& chart, const Object& values) {
    Collect(chart, chart.name(), tmpl::FromObject(values), ChartPlace::kRoot);
    // The deepest first and backwards by name. This decides which of two definitions counts (so a chart
    // overrides its sub-charts), and which template sees the changes that another makes to the values.
    std::ranges::stable_sort(templates_, std::greater<>(), [](const TemplateFile& file) {
      return std::pair(std::ranges::count(file.path, '/'), std::string_view(file.path));
    });
    for (const TemplateFile& file : templates_) Parse(file);

    // One for them all, since what a template stores in the values outlives it.
    const tmpl::WorkBudget budget;
    StringMap texts;
    size_t size = 0;
    for (const TemplateFile& file : templates_) {
      if (IsPartial(file.path)) continue;
      std::string text = Execute(file);
      tmpl::CheckTextSize(size += text.size());
      texts[file.path] = std::move(text);
    }
    return texts;
  }

 private:
  struct TemplateFile {
    std::string path;
    std::string base_path;
    const std::string* text;
    // What "." is at the top. All the templates of a chart share it.
    Datum scope;
  };

  // Gives the scope of the chart. Its values are the very map that its parent sees under its name.
  Datum Collect(const Chart& chart, const std::string& folder, const Datum& values, ChartPlace place) {
    Dict subcharts;
    for (const Chart& subchart : chart.subcharts) {
      const Datum own = TableOf(values, subchart.name());
      ShareGlobals(TableOf(values, "global"), TableOf(own, "global"));
      subcharts.Set(subchart.name(),
                    Collect(subchart, folder + "/charts/" + subchart.name(), own, ChartPlace::kSubchart));
    }
    Datum scope = Dict{
        {"Capabilities", capabilities_},     {"Chart", ChartObject(chart.metadata, place)},
        {"Files", FilesObject(chart.files)}, {"Release", release_},
        {"Subcharts", std::move(subcharts)}, {"Values", AsValues(values)},
    };
    for (const File& file : chart.templates) {
      if (chart.IsLibrary() && !IsPartial(file.name)) continue;
      templates_.push_back({folder + "/" + file.name, folder + "/templates", &file.data, AsValues(scope)});
    }
    return scope;
  }

  void Parse(const TemplateFile& file) {
    try {
      set_.Parse(file.path, *file.text);
    } catch (const Error& error) {
      const auto* fault = error.Own<tmpl::SyntaxFault>();
      if (fault == nullptr) throw Error("parse error at ({}): {}", file.path, error.message());
      // Helm keeps only what follows the last ": " of the reason.
      const size_t last = fault->reason.rfind(": ");
      throw Error("parse error at ({}): {}", fault->location,
                  last == std::string::npos ? fault->reason : fault->reason.substr(last + 2));
    }
  }

  std::string Execute(const TemplateFile& file) {
    file.scope.SharedDict()->Set("Template",
                                 AsValues(Dict{{"BasePath", file.base_path}, {"Name", file.path}}));
    try {
      return WithoutNoValue(Include(file.path, file.scope));
    } catch (const Error& error) {
      if (error.Is<tmpl::LimitExceeded>()) throw error.Wrap("execution error at ({})", file.path);
      const auto* raised = error.Find<tmpl::Raised>();
      const auto* fault = error.Own<tmpl::ExecutionFault>();
      if (raised == nullptr || fault == nullptr) throw;
      throw Error("execution error at ({}): {}", fault->location, raised->message);
    }
  }

  std::string Include(const std::string& name, const Datum& data) {
    std::string text;
    set_.Execute(name, data, text);
    return text;
  }

  std::string Tpl(const std::string& source, const Datum& data) {
    std::string text;
    try {
      set_.ExecuteText("gotpl", source, data, text);
    } catch (const Error& error) {
      if (error.Is<tmpl::LimitExceeded>()) throw;
      const bool malformed = error.Own<tmpl::SyntaxFault>() != nullptr;
      throw error.Wrap("{} {}",
                       malformed ? "cannot parse template" : "error during tpl function execution for",
                       Quote(source));
    }
    return WithoutNoValue(std::move(text));
  }

  const Lookup& lookup_;
  tmpl::TemplateSet set_{tmpl::MissingKey::kZero};
  Datum release_;
  Datum capabilities_;
  std::vector<TemplateFile> templates_;
};

}  // namespace

StringMap RenderTemplates(const Chart& chart, const Object& values, const RenderOptions& options) {
  return Engine(options).Render(chart, values);
}

}  // namespace quarx::helm
