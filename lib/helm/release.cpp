/*
 * Converts a release to the text that Helm stores, and back. The Stored types mirror the layout of
 * the JSON, and their field tables tell data::Encode and data::Decode what to handle; Store and
 * Restore copy between them and the types in the header. EncodeRelease makes JSON, then gzip, then
 * base 64, and DecodeRelease undoes these in reverse. A new field of a chart, hook or release must
 * be added to its stored type, that type's table and both directions, or a round trip loses it.
 */
#include "lib/helm/release.h"

#include "lib/archive/gzip.h"
#include "lib/base/encoding.h"
#include "lib/data/json.h"
#include "lib/data/record_fields.h"
#include "lib/helm/values.h"
#include "lib/kube/scalars.h"

namespace quarx::helm {
namespace {

// 256 MiB, the limit given to Gunzip for the unpacked JSON. A record that is not compressed does
// not pass through it.
constexpr size_t kMaxReleaseSize = size_t{256} << 20;

struct StoredFile {
  std::string name;
  kube::Bytes data;

  static data::FieldTable Fields();
};

struct StoredChart {
  Metadata metadata;
  Value lock;
  std::vector<StoredFile> templates;
  Object values;
  // Helm takes an empty text for a schema, and fails on it.
  std::optional<kube::Bytes> schema;
  std::vector<StoredFile> files;

  static data::FieldTable Fields();
};

// Flattens ReleaseHook: the parts of its Manifest stand beside the hook's own fields, and
// `manifest` is just the text.
struct StoredHook {
  std::string name;
  std::string kind;
  std::string path;
  std::string manifest;
  Strings events;
  HookRun last_run;
  int weight = 0;
  Strings delete_policies;

  static data::FieldTable Fields();
};

struct StoredRelease {
  std::string name;
  ReleaseState info;
  StoredChart chart;
  Object config;
  std::string manifest;
  std::vector<StoredHook> hooks;
  int version = 0;
  std::string namespace_;

  static data::FieldTable Fields();
};

FIELDS(StoredFile, ALWAYS(name), ALWAYS(data))

FIELDS(StoredChart, ALWAYS(metadata), ALWAYS(lock), ALWAYS(templates), ALWAYS(values), ALWAYS(schema),
       ALWAYS(files))

FIELDS(StoredHook, NOT_EMPTY(name), NOT_EMPTY(kind), NOT_EMPTY(path), NOT_EMPTY(manifest), NOT_EMPTY(events),
       ALWAYS(last_run), NOT_EMPTY(weight), NOT_EMPTY(delete_policies))

FIELDS(StoredRelease, NOT_EMPTY(name), ALWAYS(info), ALWAYS(chart), NOT_EMPTY(config), NOT_EMPTY(manifest),
       NOT_EMPTY(hooks), NOT_EMPTY(version), NOT_EMPTY(namespace_))

StoredChart Store(const Chart& chart) {
  StoredChart stored{.metadata = chart.metadata, .lock = chart.lock, .values = chart.values};
  // Set only when the chart has a schema, so that an absent one does not turn into an empty one.
  if (chart.schema) stored.schema = kube::Bytes{*chart.schema};
  for (const File& file : chart.templates) stored.templates.push_back({file.name, {file.data}});
  for (const File& file : chart.files) stored.files.push_back({file.name, {file.data}});
  return stored;
}

// Takes its argument by value and moves the contents out, because templates and files can be
// large.
Chart Restore(StoredChart stored) {
  Chart chart{.metadata = std::move(stored.metadata),
              .lock = std::move(stored.lock),
              .values = std::move(stored.values)};
  if (stored.schema) chart.schema = std::move(stored.schema->content);
  for (StoredFile& file : stored.templates) {
    chart.templates.push_back({file.name, std::move(file.data.content)});
  }
  for (StoredFile& file : stored.files) chart.files.push_back({file.name, std::move(file.data.content)});
  return chart;
}

StoredHook Store(const ReleaseHook& hook) {
  const Manifest& manifest = hook.manifest;
  // The values go by position and must follow the order of StoredHook's members. The first four
  // are all strings, so swapping two would compile and store wrong records.
  return {manifest.name, manifest.kind, manifest.path, manifest.text,
          hook.events,   hook.last_run, hook.weight,   hook.delete_policies};
}

ReleaseHook Restore(const StoredHook& hook) {
  // The inner braces fill the base class Hook, and `last_run` is the one member that ReleaseHook
  // adds.
  return {{.manifest = {.path = hook.path, .kind = hook.kind, .name = hook.name, .text = hook.manifest},
           .events = hook.events,
           .weight = hook.weight,
           .delete_policies = hook.delete_policies},
          hook.last_run};
}

}  // namespace

// This type and HookRun are declared in the header, so their tables must stand outside the unnamed
// namespace.
FIELDS(ReleaseState, ALWAYS(first_deployed), ALWAYS(last_deployed), ALWAYS(deleted), NOT_EMPTY(description),
       NOT_EMPTY(status), NOT_EMPTY(notes), OTHER_KEYS(other_keys))

FIELDS(HookRun, ALWAYS(started_at), ALWAYS(completed_at), ALWAYS(phase))

bool IsPending(std::string_view status) {
  // Only these three count; "uninstalling" does not, although it too is a passing state.
  return status == kStatusPendingInstall || status == kStatusPendingUpgrade ||
         status == kStatusPendingRollback;
}

// Replaces both texts together, so that a description never outlives the status it belongs to. The
// times are left alone.
void Release::SetStatus(std::string status, std::string description) {
  info.status = std::move(status);
  info.description = std::move(description);
}

// Merged anew at each call and returned as a separate object, so changes to the result do not
// reach the release.
Object Release::AllValues() const { return CoalesceValues(chart, config); }

std::string Timestamp() { return FormatLocalTime(Now(), kRfc3339Nano); }

std::string EncodeRelease(const Release& release) {
  StoredRelease stored{.name = release.name,
                       .info = release.info,
                       .chart = Store(release.chart),
                       .config = release.config,
                       .manifest = release.manifest,
                       .version = release.version,
                       .namespace_ = release.namespace_};
  for (const ReleaseHook& hook : release.hooks) stored.hooks.push_back(Store(hook));
  return Base64Encode(archive::Gzip(data::ToJson(data::Encode(stored))));
}

Release DecodeRelease(std::string_view text) {
  std::string json = Base64Decode(text);
  // A record without the gzip header is taken for plain JSON.
  if (archive::IsGzip(json)) json = archive::Gunzip(json, kMaxReleaseSize);
  Value document = data::ParseJson(json);
  // Helm reads the numbers among stored values as floats, whatever they were when they were given.
  FloatNumbers(document);
  auto stored = data::Decode<StoredRelease>(document);
  // A name is empty and a version 0 unless the record sets them, so a document without either is
  // refused here. Revisions count from 1.
  if (stored.name.empty() || stored.version < 1) throw Error("the record names no release or no revision");

  // `labels` stays empty, since the text does not hold them; whoever read the record has to fill
  // them in.
  Release release{.name = std::move(stored.name),
                  .info = std::move(stored.info),
                  .chart = Restore(std::move(stored.chart)),
                  .config = std::move(stored.config),
                  .manifest = std::move(stored.manifest),
                  .version = stored.version,
                  .namespace_ = std::move(stored.namespace_)};
  for (const StoredHook& hook : stored.hooks) release.hooks.push_back(Restore(hook));
  return release;
}

Error NoSuchReleaseError() { return Error("release: not found").With(NoSuchRelease()); }

}  // namespace quarx::helm
