#include "src/util/helm/diff.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/data/diff.h"
#include "lib/data/yaml.h"
#include "lib/helm/manifest.h"
#include "src/printer/diff.h"
#include "src/printer/printer.h"
#include "src/util/helm/crd_diff.h"

namespace quarx::util::helm {
namespace {

constexpr std::string_view kCrdKind = "CustomResourceDefinition";
constexpr std::string_view kSkippedKind = "ConfigMapList";
constexpr std::string_view kSkippedNameParts[] = {"grafana", "prometheus"};
constexpr std::string_view kIgnoredLabels[] = {"helm.sh/chart", "app.kubernetes.io/version"};
constexpr std::string_view kIgnoredKeys[] = {"description", "image", "chartLocationURL", "chartsImage"};

// An object without what the comparison ignores. Of a CRD only the properties of its first version are left.
struct MappingResult {
  // "name, kind (group)".
  std::string name;
  std::string kind;
  Value object;
  std::string content;

  bool IsCrd() const { return kind == kCrdKind; }
  std::string ObjectName() const { return name.substr(0, name.find(',')); }
};

using ManifestMap = Map<MappingResult>;

void DeleteObjField(Value& value, std::string_view key) {
  Object* object = value.if_object();
  if (object == nullptr) return;
  object->erase(key);
  for (auto& entry : *object) {
    DeleteObjField(entry.value(), key);
    if (Array* items = entry.value().if_array()) {
      for (Value& item : *items) DeleteObjField(item, key);
    }
  }
}

Value Normalized(Value object) {
  for (const std::string_view label : kIgnoredLabels) {
    if (data::Get(object, {"metadata", "labels", label}) != "") {
      data::Remove(object, {"metadata", "labels", label});
    }
  }
  for (const std::string_view key : kIgnoredKeys) DeleteObjField(object, key);
  return object;
}

Value SchemaProperties(const Value& crd) {
  const Array& versions = data::GetArray(crd, {"spec", "versions"});
  return versions.empty() ? Value()
                          : data::Get(versions.front(), {"schema", "openAPIV3Schema", "properties"});
}

std::optional<MappingResult> ParseContent(std::string_view text) {
  Value document = data::ParseYaml(text, {.typing = data::YamlTyping::kDirect});
  if (!document.is_null() && !document.is_object()) {
    throw Error("a document of the manifest is of type {}, not an object", data::TypeName(document));
  }
  const std::string api_version = data::GetString(document, {"apiVersion"});
  const std::string kind = data::GetString(document, {"kind"});
  const std::string name = data::GetString(document, {"metadata", "name"});
  if ((api_version.empty() && kind.empty()) || kind == kSkippedKind ||
      std::ranges::any_of(kSkippedNameParts, [&](std::string_view part) { return Contains(name, part); })) {
    return std::nullopt;
  }
  MappingResult result{
      .name = fmt::format("{}, {} ({})", name, kind, api_version.substr(0, api_version.rfind('/'))),
      .kind = kind,
      .object = kind == kCrdKind ? SchemaProperties(document) : Normalized(std::move(document))};
  result.content = data::ToYaml(result.object, {.typing = data::YamlTyping::kDirect});
  return result;
}

ManifestMap BuildManifestMap(std::string_view manifest) {
  ManifestMap objects;
  for (const std::string& document : quarx::helm::SplitManifests(manifest)) {
    if (std::optional<MappingResult> result = ParseContent(document)) objects[result->name] = *result;
  }
  return objects;
}

// Each list is in the order of the names.
struct Changes {
  std::vector<std::pair<const MappingResult*, const MappingResult*>> modified;
  std::vector<const MappingResult*> added;
  std::vector<const MappingResult*> removed;
};

Changes Compare(const ManifestMap& before, const ManifestMap& after) {
  Changes changes;
  for (const auto& [name, object] : before) {
    const auto counterpart = after.find(name);
    if (counterpart == after.end()) {
      changes.removed.push_back(&object);
    } else if (counterpart->second.content != object.content) {
      changes.modified.emplace_back(&object, &counterpart->second);
    }
  }
  for (const auto& [name, object] : after) {
    if (!before.contains(name)) changes.added.push_back(&object);
  }
  return changes;
}

void PrintCrdChanges(const Changes& changes, std::ostream& out) {
  for (const auto& [before, after] : changes.modified) {
    if (!before->IsCrd()) continue;
    OutputCrdDiff(data::GetObject(before->object), data::GetObject(after->object), before->ObjectName(), out);
  }
  printer::TablePrinter table(out, {std::string(kCrdKind), "MODE"});
  for (const MappingResult* object : changes.removed) {
    if (object->IsCrd())
      table.AddRow({object->ObjectName(), term::Cell::Verbatim(printer::BoldRed("Removed"))});
  }
  for (const MappingResult* object : changes.added) {
    if (object->IsCrd())
      table.AddRow({object->ObjectName(), term::Cell::Verbatim(printer::BoldGreen("Added"))});
  }
  if (table.row_count() == 0) return;
  table.Print();
  out << '\n';
}

// One side of a diff; both members are empty for an object that is not there.
struct Side {
  Side() = default;
  Side(const MappingResult& object, std::string_view version)
      : label(fmt::format("{} {}", object.name, version)), content(object.content) {}

  std::string label;
  std::string_view content;
};

void PrintDiff(const Side& from, const Side& to, std::ostream& out) {
  printer::DisplayDiffWithColor(
      out, data::UnifiedDiff(from.content, to.content, {.from = from.label, .to = to.label, .context = 1}));
}

}  // namespace

void OutputDiff(const VersionedManifest& before, const VersionedManifest& after, std::ostream& out,
                Details details) {
  const ManifestMap old_objects = BuildManifestMap(before.manifest);
  const ManifestMap new_objects = BuildManifestMap(after.manifest);
  const Changes changes = Compare(old_objects, new_objects);
  PrintCrdChanges(changes, out);
  if (details == Details::kHide) return;

  for (const auto& [from, to] : changes.modified) {
    PrintDiff({*from, before.version}, {*to, after.version}, out);
  }
  for (const MappingResult* object : changes.added) PrintDiff({}, {*object, after.version}, out);
  for (const MappingResult* object : changes.removed) PrintDiff({*object, before.version}, {}, out);
}

}  // namespace quarx::util::helm
