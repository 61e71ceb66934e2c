/*
 * Decodes YAML files into records by way of their field tables, and renders parts of a manifest
 * for messages. ReadFromFile parses, loosens the platform selectors and then decodes, in that
 * order; defaults are not filled in there, but by a later call to ApplyDefaults.
 */
#include "src/plugin/manifest.h"

#include <fcntl.h>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/data/record_fields.h"
#include "lib/data/yaml.h"
#include "lib/helm/lenient.h"

namespace quarx::plugin {
namespace {

// A manifest in a clone may be a link to an endless device.
constexpr size_t kMaxManifestSize = size_t{16} << 20;

// The processor "386" is easily written without its quotes.
void ReadSelectorsLeniently(Value& document) {
  Value* platforms = data::Find(document, {"spec", "platforms"});
  if (platforms == nullptr || !platforms->is_array()) return;
  for (Value& platform : platforms->get_array()) {
    if (Value* selector = data::Find(platform, {"selector"})) {
      // YAML takes a bare 386 for a number, whereas the label values are strings, so this has to
      // happen before decoding.
      helm::FitToFields(*selector, PlatformSelector::Fields());
    }
  }
}

}  // namespace

FIELDS(PlatformSelector, NOT_EMPTY(matchLabels), NOT_EMPTY(matchExpressions))

FIELDS(FileOperation, NOT_EMPTY(from), NOT_EMPTY(to))

FIELDS(Platform, NOT_EMPTY(uri), NOT_EMPTY(sha256), WHEN_SET(selector), ALWAYS(files), ALWAYS(bin))

FIELDS(PluginSpec, NOT_EMPTY(version), NOT_EMPTY(shortDescription), NOT_EMPTY(description),
       NOT_EMPTY(caveats), NOT_EMPTY(homepage), NOT_EMPTY(platforms))

FIELDS(Plugin, INLINE_BASE(kube::ApiObject), ALWAYS(spec))

void ApplyDefaults(Platform& platform) {
  // An empty list that was written out counts as present and stays empty; only an absent one gets
  // the default.
  if (platform.files.present()) return;
  platform.files.push_back({.from = "*", .to = "."});
  log::V(4, "file operation not specified, assuming {}", Describe(platform.files));
}

std::string Describe(const FileOperation& operation) {
  return fmt::format("{{From:{} To:{}}}", operation.from, operation.to);
}

std::string Describe(const std::vector<FileOperation>& operations) {
  Strings described;
  for (const FileOperation& operation : operations) described.push_back(Describe(operation));
  return FormatList(described);
}

std::string Indent(std::string_view text) {
  // Trailing space goes first, or a final newline would add an empty " | " line. "a\nb\n" becomes
  // four lines: a backslash, " | a", " | b" and a slash.
  return fmt::format("\\\n | {}\n/", ReplaceAll(TrimRight(text), "\n", "\n | "));
}

// `record` must point to the type that `fields` describes, as the compiler cannot check a void
// pointer.
void ReadFromFile(const std::string& path, data::FieldTable fields, void* record) {
  // Opened outside the try, so that a missing file is not reported as a parsing failure.
  const File file(path, O_RDONLY);
  try {
    Value document = data::ParseYaml(file.ReadToEnd(kMaxManifestSize));
    ReadSelectorsLeniently(document);
    data::DecodeRecord(fields, record, document, {});
  } catch (const Error& error) {
    throw error.Wrap("failed to parse yaml file {}", Quote(path));
  }
}

}  // namespace quarx::plugin
