/*
 * Builds a Chart from a folder, an archive or a list of files, after turning each source into
 * files named as within the chart's folder. Assemble reads Chart.yaml, hands each file to AddFile
 * or to the group of its sub-chart, validates the metadata and comes back to itself through
 * AssembleSubchart for each group. One budget is passed by reference all the way down, so nested
 * archives draw on what the outer chart left. Metadata is checked against Go's types before it is
 * decoded, which gives errors in Helm's words.
 */
#include "lib/helm/loader.h"

#include <algorithm>

#include "lib/archive/gzip.h"
#include "lib/archive/reader.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/utf8.h"
#include "lib/data/record_fields.h"
#include "lib/data/yaml.h"
#include "lib/helm/ignore.h"
#include "lib/helm/lenient.h"
#include "lib/helm/values.h"

namespace quarx::helm {
namespace {

// The top chart has depth 0, so sub-charts at depths 1 to 32 may load and one at depth 33 throws.
constexpr int kMaxChartNesting = 32;
// What a folder's entry costs besides its content: links can make a few folders seem endless.
constexpr size_t kEntryCost = 512;
constexpr std::string_view kSubchartFolder = "charts/";

File MakeFile(std::string name, std::string data) {
  if (data.starts_with(kByteOrderMark)) data.erase(0, kByteOrderMark.size());
  return {std::move(name), std::move(data)};
}

// An archive holds the chart's folder, whose name is dropped.
std::string NameWithinChart(const std::string& entry) {
  // Backslashes count as slashes, so that the checks below see a single kind of separator.
  const std::string path = ReplaceAll(entry, "\\", "/");
  if (path == "Chart.yaml") throw Error("chart yaml not in base directory");
  // "app/templates/a.yaml" is cut into "app" and "templates/a.yaml", and the second part is the
  // name. A path without a slash has no second part and gets ".", which is refused below.
  const auto parts = Cut(path, "/");
  std::string name = CleanPath(parts ? parts->second : ".");
  if (name.starts_with('/')) throw Error("chart illegally contains absolute paths");
  if (name == ".") {
    throw Error("chart illegally contains content outside the base directory: {}", Quote(entry));
  }
  // Tested after cleaning, when "app/a/../../x" has become "../x". `parts` is set by now, as a
  // path without a slash was refused above.
  if (!IsLocalPath(name) || parts->first == "..") throw Error("chart illegally references parent directory");
  return name;
}

std::vector<File> ReadArchive(std::string_view bytes, archive::Budget& budget) {
  std::vector<File> files;
  archive::Reader reader(bytes, archive::Format::kTarGz, budget);
  while (const std::optional<archive::Entry> entry = reader.Next()) {
    if (entry->type == archive::EntryType::kFolder) continue;
    if (entry->type != archive::EntryType::kFile) {
      throw Error("chart illegally contains a link or special file: {}", Quote(entry->name));
    }
    files.push_back(MakeFile(NameWithinChart(entry->name), reader.ReadAll()));
  }
  if (files.empty()) throw Error("no files in chart archive");
  return files;
}

// Follows links, as the folder is the user's own.
class FolderReader {
 public:
  // One set of rules, from the root's .helmignore, holds for the whole tree, sub-charts included.
  FolderReader(const std::string& root, archive::Budget& budget)
      : root_(root), rules_(ReadIgnoreFile(JoinPath(root, ".helmignore"))), budget_(budget) {}

  // Moves the files out, so a reader is good for one Read; the && makes callers use a temporary or
  // an explicit move.
  std::vector<File> Read() && {
    Walk("");
    return std::move(files_);
  }

 private:
  static std::string ReadIgnoreFile(const std::string& path) {
    return FileExists(path) ? ReadFile(path) : "";
  }

  // `prefix` is empty or ends in a slash, so plain appending gives names such as
  // "templates/a.yaml".
  void Walk(const std::string& prefix) {
    for (const std::string& entry : ListDirectory(JoinPath(root_, prefix))) {
      const std::string name = prefix + entry;
      const std::string path = JoinPath(root_, name);
      const FileInfo info = Stat(path);
      const bool is_folder = info.kind == FileKind::kDirectory;
      // An ignored folder is not entered, so what lies in it needs no rule of its own and costs no
      // budget.
      if (rules_.Ignores(name, is_folder ? IgnoreRules::Kind::kFolder : IgnoreRules::Kind::kFile)) continue;
      // Charged before the entry is read or entered. The budget of 104,857,600 bytes is enough for
      // at most 204,800 entries at 512 each, which bounds the walk when a link leads back to a
      // folder above it.
      budget_.Spend(kEntryCost + info.size);
      if (is_folder) {
        Walk(name + "/");
      } else if (info.kind == FileKind::kRegular) {
        // The read has a limit of its own, as the budget was charged with the size from Stat and
        // the file may have grown since.
        files_.push_back(MakeFile(name, ReadFile(path, kMaxChartSize)));
      } else {
        throw Error("cannot load irregular file {}", path);
      }
    }
  }

  std::string root_;
  IgnoreRules rules_;
  archive::Budget& budget_;
  std::vector<File> files_;
};

// Helm reads its YAML files through JSON into Go structs, and its users know the errors of that.
Value ParseYamlAsHelm(std::string_view text, data::YamlOptions options = {}) {
  return WithContext("error converting YAML to JSON", [&] { return data::ParseYaml(text, options); });
}

std::string_view RecordName(data::FieldTable fields) {
  // Tables are told apart by address, so Fields() has to give the same table on each call. A
  // further record type would be named Metadata unless it gets a line here.
  if (fields.data() == Maintainer::Fields().data()) return "Maintainer";
  if (fields.data() == Dependency::Fields().data()) return "Dependency";
  return "Metadata";
}

// Records inside lists and maps are written as pointers: a list of Dependency gives
// "[]*chart.Dependency", a lone one "chart.Dependency".
std::string GoType(const data::FieldType& type, bool in_container = false) {
  using Shape = data::FieldType::Shape;
  switch (type.shape) {
    case Shape::kBool: return "bool";
    case Shape::kInteger: return "int";
    case Shape::kNumber: return "float64";
    case Shape::kString: return "string";
    case Shape::kRecord: return fmt::format("{}chart.{}", in_container ? "*" : "", RecordName(type.fields()));
    case Shape::kOptional: return GoType(*type.element, in_container);
    case Shape::kList: return "[]" + GoType(*type.element, true);
    case Shape::kMap: return "map[string]" + GoType(*type.element, true);
    default: return "interface {}";
  }
}

// A text also takes a number or a boolean, which it spells out.
bool Fits(const data::FieldType& type, const Value& value) {
  using Shape = data::FieldType::Shape;
  // Go leaves a field unset when it meets null, so null suits any type.
  if (value.is_null()) return true;
  switch (type.shape) {
    case Shape::kBool: return value.is_bool();
    case Shape::kInteger:
    case Shape::kNumber: return value.is_number();
    case Shape::kString: return !value.is_structured();
    case Shape::kRecord:
    case Shape::kMap: return value.is_object();
    case Shape::kList: return value.is_array();
    case Shape::kOptional: return Fits(*type.element, value);
    default: return true;
  }
}

// Declared ahead because it and RequireGoType call each other on the way down.
void RequireGoTypes(data::FieldTable fields, const Value& value, const std::string& prefix);

// `record` is the struct that holds the field; `path` names the field by its keys from the top, leaving out
// the keys of maps and the indexes of lists, as Go does.
void RequireGoType(const data::FieldType& type, const Value& value, std::string_view record,
                   const std::string& path) {
  using Shape = data::FieldType::Shape;
  // The value's own kind is tested before its parts. In "dependencies: [5]" the list fits, then
  // the item fails: "cannot unmarshal number into Go struct field Metadata.dependencies of type
  // chart.Dependency".
  if (!Fits(type, value)) {
    throw Error(
        "error unmarshaling JSON: while decoding JSON: json: cannot unmarshal {} into Go struct field {}.{} "
        "of type {}",
        JsonKind(value), record, path, GoType(type));
  }
  if (type.shape == Shape::kOptional) return RequireGoType(*type.element, value, record, path);
  if (type.shape == Shape::kRecord) return RequireGoTypes(type.fields(), value, path + ".");
  if (const Array* items = value.if_array(); items != nullptr && type.shape == Shape::kList) {
    for (const Value& item : *items) RequireGoType(*type.element, item, record, path);
  }
  if (const Object* entries = value.if_object(); entries != nullptr && type.shape == Shape::kMap) {
    for (const auto& entry : *entries) RequireGoType(*type.element, entry.value(), record, path);
  }
}

void RequireGoTypes(data::FieldTable fields, const Value& value, const std::string& prefix) {
  const Object* entries = value.if_object();
  if (entries == nullptr) return;
  for (const auto& entry : *entries) {
    const auto field = std::ranges::find_if(
        fields, [&](const data::Field& candidate) { return EqualFold(candidate.key, entry.key()); });
    // Keys without a field are passed over. The path takes the key as the table spells it,
    // whatever its case in the file.
    if (field != fields.end()) {
      RequireGoType(*field->type, entry.value(), RecordName(fields), prefix + std::string(field->key));
    }
  }
}

Metadata ParseMetadata(const File& file) {
  Value value = ParseYamlAsHelm(file.data, {.typing = data::YamlTyping::kDirect});
  RequireGoTypes(Metadata::Fields(), value, "");
  return DecodeMetadata(std::move(value));
}

Metadata ReadMetadata(std::vector<File>& files) {
  const File* file = FindByName(files, "Chart.yaml");
  if (file == nullptr) throw Error("Chart.yaml file is missing");
  Metadata metadata = WithContext("cannot load Chart.yaml", [&] { return ParseMetadata(*file); });
  // Set before AddFile runs, so a chart without an apiVersion keeps its requirements files as a v1
  // chart does.
  if (metadata.apiVersion.empty()) metadata.apiVersion = "v1";
  return metadata;
}

// Puts a file that belongs to no sub-chart where the chart keeps it.
void AddFile(Chart& chart, File& file) {
  // `name` refers into `file`, so it must not be read once the file has been moved; each such move
  // below ends its branch.
  const std::string& name = file.name;
  if (name == "Chart.yaml") return;
  if (name == "Chart.lock" || name == "requirements.lock") chart.lock = ParseYamlAsHelm(file.data);
  if (name == "requirements.yaml") {
    // The dependencies stand under the same key as in Chart.yaml, hence the same parser. An empty
    // list leaves those of Chart.yaml in place.
    std::vector<Dependency> dependencies = ParseMetadata(file).dependencies;
    if (!dependencies.empty()) chart.metadata.dependencies = std::move(dependencies);
  }

  if (name == "values.yaml") {
    chart.values = ParseValues(file.data);
  } else if (name == "values.schema.json") {
    chart.schema = std::move(file.data);
  } else if (name.starts_with("templates/")) {
    chart.templates.push_back(std::move(file));
  } else if (name == "requirements.yaml" || name == "requirements.lock") {
    // For other API versions the two files were still read above, but are not kept among the
    // chart's files.
    if (chart.metadata.apiVersion == "v1") chart.files.push_back(std::move(file));
  } else if (name != "Chart.lock") {
    chart.files.push_back(std::move(file));
  }
}

Chart Assemble(std::vector<File> files, archive::Budget& budget, int depth);

// `files` are what lies below charts/<name>, or else that one file.
Chart AssembleSubchart(std::string_view name, std::vector<File> files, archive::Budget& budget, int depth) {
  if (depth > kMaxChartNesting) throw Error("charts are nested more than {} deep", kMaxChartNesting);
  // Assemble puts at least one file into each group, so front() exists; here it is the archive
  // itself, and its contents take its place.
  if (name.ends_with(".tgz")) files = ReadArchive(files.front().data, budget);
  return Assemble(std::move(files), budget, depth);
}

Chart Assemble(std::vector<File> files, archive::Budget& budget, int depth) {
  // Comes first whatever the order of the files, as AddFile looks at apiVersion and may replace
  // the dependencies.
  Chart chart{.metadata = ReadMetadata(files)};
  Map<std::vector<File>> subcharts;
  for (File& file : files) {
    if (file.name.starts_with(kSubchartFolder) && !file.name.ends_with(".prov")) {
      // "charts/db/templates/a.yaml" goes to group "db" as "templates/a.yaml", and "charts/db.tgz"
      // to group "db.tgz" with an empty name. Deeper charts/ folders stay in the name and are
      // split up one level down.
      const Strings parts = Split(TrimPrefix(file.name, kSubchartFolder), "/", 2);
      subcharts[parts[0]].push_back({parts.size() > 1 ? parts[1] : "", std::move(file.data)});
    } else {
      WithContext("cannot load " + file.name, [&] { AddFile(chart, file); });
    }
  }
  // Waits until requirements.yaml has had its chance to replace the dependencies.
  Validate(chart.metadata);

  for (auto& [name, content] : subcharts) {
    if (name.starts_with('_') || name.starts_with('.')) continue;
    try {
      chart.subcharts.push_back(AssembleSubchart(name, std::move(content), budget, depth + 1));
    } catch (const Error& error) {
      // Each level wraps the error once more, so the message names every chart on the way to the
      // broken one.
      throw error.Wrap("error unpacking subchart {} in {}", name, chart.name());
    }
  }
  return chart;
}

}  // namespace

Chart LoadChart(const std::string& path) {
  if (IsDirectory(path)) {
    archive::Budget budget(kMaxChartSize);
    return Assemble(FolderReader(path, budget).Read(), budget, 0);
  }
  const std::string bytes = ReadFile(path, kMaxChartSize);
  // The content decides, not the name; the name only picks the wording of the error.
  if (archive::IsGzip(bytes)) return LoadChartArchive(bytes);
  if (path.ends_with(".yaml") || path.ends_with(".yml")) {
    throw Error("file '{}' seems to be a YAML file, but expected a gzipped archive", path);
  }
  throw Error("file '{}' does not appear to be a gzipped archive", path);
}

Chart LoadChartArchive(std::string_view bytes) {
  archive::Budget budget(kMaxChartSize);
  return Assemble(ReadArchive(bytes, budget), budget, 0);
}

Chart LoadChartFiles(std::vector<File> files) {
  // The given files themselves are not charged; the budget is spent on archives found under
  // charts/.
  archive::Budget budget(kMaxChartSize);
  return Assemble(std::move(files), budget, 0);
}

}  // namespace quarx::helm
