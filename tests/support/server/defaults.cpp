/*
 * Completes an object before it is stored, as a real API server would: name, uid, creation time,
 * the defaults of built-in kinds and the generation. ApplyDefaults runs the steps, and a null
 * `previous` means that the object is being created. Values already in the object mostly win, then
 * those of the previous object, then fresh ones. The order matters: the kind's defaults read the
 * name and creation time, and the generation compares the finished object with the old one.
 */
#include "lib/base/encoding.h"
#include "lib/base/time.h"
#include "lib/data/yaml.h"
#include "tests/support/server/admission.h"
#include "tests/support/server/store.h"

namespace quarx::apiserver {
namespace {

// Only the defaults that clients rely on, above all those that helm's readiness checks read.
constexpr std::string_view kDefaults = R"(
DaemonSet:
  spec: {updateStrategy: {type: RollingUpdate, rollingUpdate: {maxUnavailable: 1, maxSurge: 0}}}
Deployment:
  spec:
    replicas: 1
    strategy: {type: RollingUpdate, rollingUpdate: {maxUnavailable: 25%, maxSurge: 25%}}
Job:
  spec: {backoffLimit: 6, completions: 1, parallelism: 1}
Namespace:
  spec: {finalizers: [kubernetes]}
  status: {phase: Active}
PersistentVolumeClaim:
  status: {phase: Pending}
Pod:
  spec: {restartPolicy: Always}
  status: {phase: Pending}
ReplicaSet:
  spec: {replicas: 1}
Secret:
  type: Opaque
Service:
  spec:
    type: ClusterIP
    sessionAffinity: None
    ipFamilies: [IPv4]
    ipFamilyPolicy: SingleStack
    internalTrafficPolicy: Cluster
  status: {loadBalancer: {}}
StatefulSet:
  spec:
    replicas: 1
    updateStrategy: {type: RollingUpdate, rollingUpdate: {partition: 0}}
)";

// An empty string counts as absent, but 0 and false count as present. A null may be passed as
// `value`: the path then still counts as absent, so calls can be chained from the preferred source
// to the last resort.
void SetIfAbsent(Value& root, const data::Path& path, Value value) {
  const Value& present = data::Get(root, path);
  if (present.is_null() || present == "") data::Set(root, path, std::move(value));
}

// Merges defaults into objects key by key; scalars and arrays that are present are kept whole. A
// Deployment with only `replicas: 3` keeps the 3 and gets the entire default strategy.
void FillIn(Value& value, const Value& defaults) {
  if (value.is_null() || value == "") value = defaults;
  if (!value.is_object()) return;
  // A strategy of another type takes none of this one's settings.
  const std::string type = data::GetString(value, {"type"});
  // With `type: Recreate`, for example, nothing is added. A strategy without a type still gets
  // RollingUpdate and its settings.
  if (data::Find(defaults, {"rollingUpdate"}) != nullptr && !type.empty() && type != "RollingUpdate") return;
  // Indexing adds a missing key as null, which the nested call then replaces by the default.
  for (const auto& entry : data::GetObject(defaults)) FillIn(value.get_object()[entry.key()], entry.value());
}

// Moves stringData into data as base64, so that "abc" is stored as "YWJj". It overrides an entry
// of the same key in data.
void DefaultSecret(Value& secret) {
  for (const auto& [key, text] : data::GetStringMap(secret, {"stringData"})) {
    data::Set(secret, {"data", key}, Value(Base64Encode(text)));
  }
  data::Remove(secret, {"stringData"});
}

void DefaultService(Value& service, const Value& previous) {
  // FillIn must have run before, as it makes sure that there is a spec to point to.
  Value& spec = *data::Find(service, {"spec"});
  if (Value* ports = data::Find(spec, {"ports"}); ports != nullptr && ports->is_array()) {
    for (Value& port : ports->get_array()) {
      SetIfAbsent(port, {"protocol"}, "TCP");
      // A port 80 without a target is sent to 80.
      SetIfAbsent(port, {"targetPort"}, data::Get(port, {"port"}));
    }
  }
  // Such a service is only a DNS alias and has no cluster address.
  if (data::GetString(spec, {"type"}) == "ExternalName") return;
  // The address survives a replacement that leaves it out; only if there was none does the next
  // line draw one. "None", for a headless service, is present and stays.
  SetIfAbsent(spec, {"clusterIP"}, data::Get(previous, {"spec", "clusterIP"}));
  SetIfAbsent(spec, {"clusterIP"}, Value(fmt::format("10.0.{}.{}", RandomBelow(256), RandomBelow(254) + 1)));
  // Set every time, so that the list agrees with the single address.
  data::Set(spec, {"clusterIPs"}, data::ToArray({data::GetString(spec, {"clusterIP"})}));
}

Object Condition(std::string_view type, const Value& time, std::string_view reason,
                 std::string_view message) {
  return {{"type", type},
          {"status", "True"},
          {"lastTransitionTime", time},
          {"reason", reason},
          {"message", message}};
}

// A definition is established at once, where a real server takes a moment.
void DefaultDefinition(Value& definition) {
  // From the kind "Cluster" come the singular "cluster" and the list kind "ClusterList".
  const std::string kind = data::GetString(definition, {"spec", "names", "kind"});
  SetIfAbsent(definition, {"spec", "names", "singular"}, Value(ToLower(kind)));
  SetIfAbsent(definition, {"spec", "names", "listKind"}, Value(kind + "List"));
  SetIfAbsent(definition, {"spec", "conversion", "strategy"}, "None");

  // A copy, since the definition it comes from is changed below.
  const Value created = data::Get(definition, {"metadata", "creationTimestamp"});
  SetIfAbsent(definition, {"status", "conditions"},
              Array{Condition("NamesAccepted", created, "NoConflicts", "no conflicts found"),
                    Condition("Established", created, "InitialNamesAccepted",
                              "the initial names have been accepted")});
  // Must follow the defaults for the names, so that the accepted ones are complete.
  data::Set(definition, {"status", "acceptedNames"}, data::Get(definition, {"spec", "names"}));

  // The list only grows: when storage moves from v1alpha1 to v1, a list that held v1alpha1 becomes
  // v1alpha1, v1.
  Strings stored = data::GetStrings(definition, {"status", "storedVersions"});
  for (const Value& version : data::GetArray(definition, {"spec", "versions"})) {
    const std::string name = data::GetString(version, {"name"});
    if (data::GetBool(version, {"storage"}) && !Contains(stored, name)) stored.push_back(name);
  }
  data::Set(definition, {"status", "storedVersions"}, data::ToArray(stored));
}

void DefaultBuiltIn(const Resource& resource, Value& object, const Value& previous) {
  // Parsed once, at the first call, and then shared by all requests.
  static const Value defaults = data::ParseYaml(kDefaults);
  // Comes before the steps for single kinds, which build on its result. A kind that is not in the
  // table gets nothing here.
  FillIn(object, data::Get(defaults, {resource.kind}));
  if (resource.has_status) SetIfAbsent(object, {"status"}, Object());
  if (resource.kind == "Secret") DefaultSecret(object);
  if (resource.kind == "Service") DefaultService(object, previous);
  if (resource.kind == "CustomResourceDefinition") DefaultDefinition(object);
  if (resource.kind == "Namespace") {
    // Overwrites whatever the client wrote, so the label always matches the name.
    data::Set(object, {"metadata", "labels", "kubernetes.io/metadata.name"}, Value(NameOf(object)));
  }
}

// What a change of which makes a new generation.
Value Intent(const Resource& resource, Value object) {
  data::Remove(object, {"metadata"});
  if (resource.has_status) data::Remove(object, {"status"});
  return object;
}

void CountGeneration(const Resource& resource, Value& object, const Value& previous) {
  // Custom kinds count, and built-in ones that have a status and lie outside the core group: a
  // Deployment does, a Pod or Service does not.
  const bool counted = resource.custom || (resource.has_status && !resource.group.empty());
  if (!counted) return;
  const int64_t generation = data::GetInt(previous, {"metadata", "generation"});
  const bool changed =
      previous.is_null() || !data::Equal(Intent(resource, object), Intent(resource, previous));
  // A generation that the object brings along is kept, even if the content changed. A caller that
  // wants it counted has to remove it first.
  SetIfAbsent(object, {"metadata", "generation"}, changed ? generation + 1 : generation);
}

}  // namespace

void ApplyDefaults(const Resource& resource, Value& object, const Value& previous) {
  if (const std::string prefix = data::GetString(object, {"metadata", "generateName"}); !prefix.empty()) {
    // 58 characters of the prefix and 5 random ones make at most 63, the longest DNS label. A name
    // that is already set wins over the prefix.
    SetIfAbsent(object, {"metadata", "name"},
                Value(prefix.substr(0, 58) + RandomText(5, "bcdfghjklmnpqrstvwxz2456789")));
  }
  // Identity is taken from the previous object first. The random uid and the current time below
  // only fill what is still missing.
  for (const std::string_view key : {"uid", "creationTimestamp"}) {
    SetIfAbsent(object, {"metadata", key}, data::Get(previous, {"metadata", key}));
  }
  SetIfAbsent(object, {"metadata", "uid"}, Value(RandomUuid()));
  SetIfAbsent(object, {"metadata", "creationTimestamp"}, Value(FormatTime(Now())));
  if (!resource.custom) DefaultBuiltIn(resource, object, previous);
  CountGeneration(resource, object, previous);
}

}  // namespace quarx::apiserver
