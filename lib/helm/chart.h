// A chart in memory. loader.h reads one, values.h prepares it for rendering.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/data/record.h"

namespace quarx::helm {

// A file of a chart, named from the chart's folder with "/" between the elements: "templates/service.yaml".
struct File {
  std::string name;
  std::string data;
};

struct Maintainer {
  std::string name;
  std::string email;
  std::string url;

  static data::FieldTable Fields();
};

// What a chart declares of one of its sub-charts.
struct Dependency {
  std::string name;
  std::string version;
  std::string repository;
  // Comma-separated paths into the values; the first that holds a boolean switches the sub-chart on or off.
  std::string condition;
  Strings tags;
  bool enabled = false;
  // Each is the name of an export, or an object with the paths "child" and "parent".
  std::vector<Value> importValues;
  std::string alias;

  static data::FieldTable Fields();
};

// Chart.yaml.
struct Metadata {
  std::string name;
  std::string home;
  Strings sources;
  std::string version;
  std::string description;
  Strings keywords;
  std::vector<Maintainer> maintainers;
  std::string icon;
  std::string apiVersion;
  std::string condition;
  std::string tags;
  std::string appVersion;
  bool deprecated = false;
  StringMap annotations;
  std::string kubeVersion;
  std::vector<Dependency> dependencies;
  std::string type;
  // Whether a maintainer, and which dependency first, was null in the text: Helm refuses those. Only
  // DecodeMetadata sets them.
  bool null_maintainer = false;
  std::optional<size_t> null_dependency;

  static data::FieldTable Fields();
};

// Reads Chart.yaml, or an entry of a repository's index, as leniently as Helm does.
Metadata DecodeMetadata(Value value);

// Helm takes ".", ".." and "/" for names. A chart that is loaded may not have them, as its name becomes a
// folder; in an index they are harmless.
enum class DotNames { kRefuse, kAllow };

// Blanks out the control characters of the descriptive texts, then throws unless the record is well-formed.
void Validate(Metadata& metadata, DotNames dot_names = DotNames::kRefuse);

struct Chart {
  Metadata metadata;
  // Chart.lock; null without one.
  Value lock;
  // The files below templates/.
  std::vector<File> templates;
  // values.yaml, as ParseValues reads it.
  Object values;
  // The text of values.schema.json; absent without one. Helm takes an empty file for a schema, and fails on
  // it.
  std::optional<std::string> schema;
  // What templates see as .Files: all the rest but the sub-charts. The files below crds/ are among them.
  std::vector<File> files;
  // The charts below charts/.
  std::vector<Chart> subcharts;

  const std::string& name() const { return metadata.name; }
  // A library chart only lends its named templates to others.
  bool IsLibrary() const;
};

struct CrdFile {
  // With the way to its chart in front: "app/charts/db/crds/backup.yaml".
  std::string path;
  // Points into the chart.
  const File* file = nullptr;
};

// The YAML and JSON files below crds/: the chart's own, then those of each sub-chart.
std::vector<CrdFile> CrdFiles(const Chart& chart);

}  // namespace quarx::helm
