/*
 * Turns rendered template text into documents, ordered for installing or uninstalling.
 * SortManifests cuts each file's text with SplitManifests, and AddDocument reads the head of each
 * document and files it as a plain object or a hook. Sorting waits until all files are in, so that
 * documents of different files are ordered together. Field lookups and error texts follow Helm's
 * Go structs, while the document's text is kept as it was cut.
 */
#include "lib/helm/manifest.h"

#include <algorithm>
#include <optional>

#include "lib/base/error.h"
#include "lib/base/log.h"
#include "lib/base/runes.h"
#include "lib/data/yaml.h"

namespace quarx::helm {
namespace {

// Each kind comes after those that it may depend on.
constexpr std::string_view kInstallOrder = R"(
  PriorityClass Namespace NetworkPolicy ResourceQuota LimitRange PodSecurityPolicy PodDisruptionBudget
  ServiceAccount Secret SecretList ConfigMap StorageClass PersistentVolume PersistentVolumeClaim
  CustomResourceDefinition
  ClusterRole ClusterRoleList ClusterRoleBinding ClusterRoleBindingList
  Role RoleList RoleBinding RoleBindingList
  Service DaemonSet Pod ReplicationController ReplicaSet Deployment HorizontalPodAutoscaler StatefulSet
  Job CronJob IngressClass Ingress APIService)";

// MakeHook looks up lower-case words, so an event must be spelled in lower case here to be found.
constexpr std::string_view kHookEvents[] = {"pre-install",  "post-install",  "pre-delete",
                                            "post-delete",  "pre-upgrade",   "post-upgrade",
                                            "pre-rollback", "post-rollback", "test"};

// Uninstalling goes backwards, except that traffic is cut off before the workloads go.
Strings KindsInOrder(ManifestOrder order) {
  Strings kinds = SplitWords(kInstallOrder);
  if (order == ManifestOrder::kUninstall) {
    std::ranges::reverse(kinds);
    // Reversed, the list starts APIService, Ingress, IngressClass, CronJob, with Service far
    // behind. Taking Service out and putting it before CronJob makes it the fourth. The erase
    // compares whole words, so ServiceAccount stays where it is.
    std::erase(kinds, "Service");
    kinds.emplace(std::ranges::find(kinds, "CronJob"), "Service");
  }
  return kinds;
}

Error Mismatch(const Value& value, std::string_view target) {
  std::string_view kind = value.is_number() ? "number" : data::TypeName(value);
  if (value.is_bool()) kind = "bool";
  return Error("error unmarshaling JSON: while decoding JSON: json: cannot unmarshal {} into Go {}", kind,
               target);
}

// Null passes, so metadata or annotations left blank are no error. The result refers into the
// caller's document, which has to outlive it.
const Value& RequireObject(const Value& value, std::string_view target) {
  if (!value.is_null() && !value.is_object()) throw Mismatch(value, target);
  return value;  // NOLINT(bugprone-return-const-ref-from-parameter): it is only given parts of a document.
}

// Numbers and booleans count as their text.
std::string ScalarText(const Value& value, std::string_view field) {
  // A name of 123 becomes "123" and null becomes the empty text, but a list or a map throws.
  if (value.is_structured()) throw Mismatch(value, fmt::format("struct field {} of type string", field));
  return value.is_null() ? "" : data::FormatValue(value);
}

// Helm finds a field whatever the case of its key.
const Value& Member(const Value& object, std::string_view name) {
  // Of two keys that differ only in case, the first in the object's order is used.
  for (const auto& entry : data::GetObject(object)) {
    if (EqualFold(entry.key(), name)) return entry.value();
  }
  return data::Get(object, {name});
}

Value ParseDocument(std::string_view text) {
  try {
    return data::ParseYaml(text);
  } catch (const Error& error) {
    throw error.Wrap("error converting YAML to JSON");
  }
}

// Fills in kind and name, and gives the annotations.
StringMap ReadHead(Manifest& manifest) {
  const Value document = ParseDocument(manifest.text);
  RequireObject(document, "value of type releaseutil.SimpleHead");
  const Value& metadata =
      RequireObject(Member(document, "metadata"),
                    R"(struct field SimpleHead.metadata of type struct { Name string "json:\"name\""; )"
                    R"(Annotations map[string]string "json:\"annotations\"" })");
  manifest.kind = ScalarText(Member(document, "kind"), "SimpleHead.kind");
  manifest.name = ScalarText(Member(metadata, "name"), ".metadata.name");
  const Value& given = RequireObject(Member(metadata, "annotations"),
                                     "struct field .metadata.annotations of type map[string]string");
  StringMap annotations;
  for (const auto& [key, value] : data::GetObject(given)) {
    annotations.emplace(key, ScalarText(value, ".metadata.annotations"));
  }
  return annotations;
}

Strings ListedWords(std::string_view list) {
  Strings words = Split(list, ",");
  // "Pre-Install, test" becomes "pre-install" and "test".
  for (std::string& word : words) word = ToLower(Trim(word));
  return words;
}

std::optional<Hook> MakeHook(Manifest manifest, const StringMap& annotations) {
  const std::string& events = ValueOf(annotations, "helm.sh/hook");
  Hook hook{std::move(manifest), ListedWords(events)};
  // One unknown event drops the whole hook: "pre-install,foo" gives none. The alias test-success
  // is rewritten before the lookup, so it counts as known.
  for (std::string& event : hook.events) {
    if (event == "test-success") event = "test";
    if (std::ranges::find(kHookEvents, event) != std::end(kHookEvents)) continue;
    log::V(1, "skipping unknown hook: {}", events);
    return std::nullopt;
  }
  const int64_t weight = ParseInt(ValueOf(annotations, "helm.sh/hook-weight")).value_or(0);
  // A weight that is no number counts as 0, and one beyond 32 bits is cut to the limit: 3000000000
  // becomes 2147483647.
  hook.weight = static_cast<int>(std::clamp<int64_t>(weight, INT32_MIN, INT32_MAX));
  if (const auto policies = annotations.find("helm.sh/hook-delete-policy"); policies != annotations.end()) {
    hook.delete_policies = ListedWords(policies->second);
  }
  return hook;
}

void AddDocument(SortedManifests& sorted, Manifest manifest) {
  // Has to come before the moves below, as it fills in the kind that the sort goes by.
  const StringMap annotations = ReadHead(manifest);
  if (!annotations.contains("helm.sh/hook")) {
    sorted.objects.push_back(std::move(manifest));
  } else if (auto hook = MakeHook(std::move(manifest), annotations)) {
    sorted.hooks.push_back(std::move(*hook));
  }
}

}  // namespace

// This is not YAML's own rule, but Helm's, whose text must come out the same: any line that begins with "---"
// separates, and takes the white space after it along, so that a second such line directly after it does not.
Strings SplitManifests(std::string_view text) {
  constexpr std::string_view kSeparator = "\n---";
  Strings documents;
  // A separator at the very start has no line break before it, hence the substr(1).
  text = TrimLeft(TrimPrefix(TrimSpace(text), kSeparator.substr(1)));
  while (!text.empty()) {
    // "a: 1\n---\n---\nb: 2" is cut after "a: 1". The trim then takes the line break that the
    // second "---" would need to count, so the other document is "---\nb: 2".
    const auto [document, rest] = Cut(text, kSeparator).value_or(std::pair(text, std::string_view()));
    documents.emplace_back(TrimSpace(document));
    // What is left is empty or starts with a visible character, so no blank document is added.
    text = TrimLeft(rest);
  }
  return documents;
}

SortedManifests SortManifests(const StringMap& files, ManifestOrder order) {
  SortedManifests sorted;
  for (const auto& [path, text] : files) {
    try {
      for (std::string& document : SplitManifests(text)) {
        AddDocument(sorted, {.path = path, .text = std::move(document)});
      }
    } catch (const Error& error) {
      throw error.Wrap("YAML parse error on {}", path);
    }
  }
  // Unknown kinds come last, by name.
  const Strings kinds = KindsInOrder(order);
  const auto rank = [&](const Manifest& manifest) {
    // An unknown kind gets the end iterator, which is greater than that of each listed kind; among
    // unknown kinds the name then decides, so Bar comes before Foo. The iterators point into
    // `kinds`, which has to stay unchanged during both sorts.
    return std::pair(std::ranges::find(kinds, manifest.kind), std::string_view(manifest.kind));
  };
  // Stability keeps documents of one kind in the order in which the loop above added them.
  std::ranges::stable_sort(sorted.objects, {}, rank);
  // Hook weights play no part here; they are only carried along in the Hook.
  std::ranges::stable_sort(sorted.hooks, {}, [&](const Hook& hook) { return rank(hook.manifest); });
  return sorted;
}

// The first document gets a separator too, so results can be strung together. SplitManifests takes
// that "---" off again but leaves the Source line in the text.
void AppendDocument(std::string& out, std::string_view path, std::string_view text) {
  out.append("---\n# Source: ").append(path).append("\n").append(text).append("\n");
}

}  // namespace quarx::helm
