/*
 * Applies and computes patches that merge lists by the ids of their items. A table of path endings
 * tells how a place merges, and a Field carries that place down both recursions. Applying runs
 * from MergeObject through Merge into members and list items, and carries out the directions about
 * lists once the members are merged. Computing runs from DiffObject through DiffMember and
 * DiffList, comparing the modified version with the live one and using the original to find what
 * was removed. The directions that it writes are those that the applying half reads, so the two
 * have to change together.
 */
#include "lib/data/strategic_merge.h"

#include <algorithm>

#include "lib/base/error.h"

namespace quarx::data {
namespace {

constexpr std::string_view kPatch = "$patch";
constexpr std::string_view kRetainKeys = "$retainKeys";
// The name of the list follows the slash, as in "$setElementOrder/containers", and the entry
// stands beside that list in the same object.
constexpr std::string_view kSetOrder = "$setElementOrder/";
constexpr std::string_view kDeleteFromList = "$deleteFromPrimitiveList/";

constexpr std::string_view kBuiltInGroups[] = {"",
                                               "admissionregistration.k8s.io",
                                               "apps",
                                               "authentication.k8s.io",
                                               "authorization.k8s.io",
                                               "autoscaling",
                                               "batch",
                                               "certificates.k8s.io",
                                               "coordination.k8s.io",
                                               "discovery.k8s.io",
                                               "events.k8s.io",
                                               "extensions",
                                               "flowcontrol.apiserver.k8s.io",
                                               "networking.k8s.io",
                                               "node.k8s.io",
                                               "policy",
                                               "rbac.authorization.k8s.io",
                                               "resource.k8s.io",
                                               "scheduling.k8s.io",
                                               "storage.k8s.io"};

// Because a list and its items share one Field, kRetainKeys on "/spec/volumes" takes effect when
// DiffObject gets a single volume, and on "/Deployment/spec/strategy" when it gets the object
// itself.
enum class Strategy {
  // The items of a list merge by their key or, without one, as a set.
  kMerge,
  // The same, but the object, or each item, is a choice of one: keys that the author does not name go.
  kRetainKeys,
  // The object is set as a whole.
  kReplace,
};

struct Rule {
  // The end of the field's path, which is the kind and the keys, each after a slash.
  std::string_view field;
  // When empty, an item is its own id and is compared as a whole.
  std::string_view merge_key;
  Strategy strategy = Strategy::kMerge;
};

// Paths hold no list positions, so the ports of a container end in "/containers/ports".
// "/spec/containers" fits a Pod as well as "/Deployment/spec/template/spec/containers", while an
// ending that starts with a kind fits that kind alone: its leading slash keeps "/Node/" from
// matching "/CSINode/".
constexpr Rule kRules[] = {
    {"/metadata/finalizers", ""},
    {"/metadata/ownerReferences", "uid"},
    {"/status/conditions", "type"},
    {"/status/hostIPs", "ip"},
    {"/status/podIPs", "ip"},
    {"/spec/containers", "name"},
    {"/spec/ephemeralContainers", "name"},
    {"/spec/hostAliases", "ip"},
    {"/spec/imagePullSecrets", "name"},
    {"/spec/initContainers", "name"},
    {"/spec/resourceClaims", "name", Strategy::kRetainKeys},
    {"/spec/schedulingGates", "name"},
    {"/spec/topologySpreadConstraints", "topologyKey"},
    {"/spec/volumes", "name", Strategy::kRetainKeys},
    {"/containers/ports", "containerPort"},
    {"/ephemeralContainers/ports", "containerPort"},
    {"/initContainers/ports", "containerPort"},
    {"/env", "name"},
    {"/volumeDevices", "devicePath"},
    {"/volumeMounts", "mountPath"},
    {"/matchConditions", "name"},
    {"/webhooks", "name"},
    {"/CSINode/spec/drivers", "name"},
    {"/Deployment/spec/strategy", "", Strategy::kRetainKeys},
    {"/Node/spec/podCIDRs", ""},
    {"/Node/status/addresses", "type"},
    {"/PodDisruptionBudget/spec/selector", "", Strategy::kReplace},
    {"/Service/spec/ports", "port"},
    {"/ServiceAccount/secrets", "name"},
    {"/ValidatingAdmissionPolicy/spec/variables", "name"},
};

// A place in an object, and how what stands there merges. The items of a list share its place.
class Field {
 public:
  // Without a kind the path starts as "/", so "//metadata/finalizers" still matches its rule, but
  // endings that name a kind do not.
  static Field RootOf(const Value& object) { return Field("/" + GetString(object, {"kind"})); }
  Field Child(std::string_view key) const { return Field(fmt::format("{}/{}", path_, key)); }

  bool merges_items() const { return rule_ != nullptr; }
  bool Has(Strategy strategy) const { return rule_ != nullptr && rule_->strategy == strategy; }
  std::string_view merge_key() const { return rule_ != nullptr ? rule_->merge_key : ""; }

  // What tells an item from the others.
  const Value& IdOf(const Value& item) const {
    // NOLINTNEXTLINE(bugprone-return-const-ref-from-parameter): an id is a part of its item, or all of it.
    if (merge_key().empty()) return item;
    const Value* id = Find(item, {merge_key()});
    // An item that is no object ends up here too, as Find gives null for it.
    if (id == nullptr) {
      throw Error("map: {} does not contain declared merge key: {}", FormatValue(item), merge_key());
    }
    return *id;
  }

  // An item with nothing but its id.
  Value Mention(const Value& item) const {
    // For a list keyed by "name", {name: web, image: x} becomes {name: web}.
    return merge_key().empty() ? item : Value(Object{{merge_key(), IdOf(item)}});
  }

  // Ids go through Equal, so a port 80 and a port 80.0 are the same.
  bool Same(const Value& a, const Value& b) const { return Equal(IdOf(a), IdOf(b)); }

  // The size of the list when it lacks the item.
  size_t IndexIn(const Array& items, const Value& item) const {
    // Among items with the same id the first is found. The search reads the id of each item that
    // it passes, and so throws if one lacks the merge key.
    const auto found = std::ranges::find_if(items, [&](const Value& other) { return Same(item, other); });
    return static_cast<size_t>(found - items.begin());
  }

  bool IsIn(const Array& items, const Value& item) const { return IndexIn(items, item) < items.size(); }

 private:
  explicit Field(std::string path) : path_(std::move(path)) {
    // The loop runs to the end, so if two endings matched, the later rule would win.
    for (const Rule& rule : kRules) {
      if (path_.ends_with(rule.field)) rule_ = &rule;
    }
  }

  std::string path_;
  const Rule* rule_ = nullptr;
};

// `unwanted` must not look at `items`, whose members are being moved about while it runs.
template <class Predicate>
void EraseItems(Array& items, Predicate unwanted) {
  items.erase(std::remove_if(items.begin(), items.end(), unwanted), items.end());
}

// The items that `order` names come in that order. Each of the others stays before those it was before.
Array Arrange(const Array& items, const Array& order, const Array& previous, const Field& field) {
  Array named;
  Array others;
  for (const Value& item : items) (field.IsIn(order, item) ? named : others).push_back(item);
  // Stable, so that items sharing an id keep the order they had among themselves.
  std::ranges::stable_sort(named, {}, [&](const Value& item) { return field.IndexIn(order, item); });

  Array arranged;
  // Walks `others` once. With items and previous [a, b, c] and order [c, a], the named are c, a.
  // Before c, at 2 in previous, comes b, at 1; then c and a follow, which gives [b, c, a].
  auto* other = others.begin();
  for (Value& item : named) {
    const size_t position = field.IndexIn(previous, item);
    // A named item that is new to `previous` pulls nothing ahead of itself. Another item that is
    // new there has the size as its index, so it waits, with those behind it, for the end of the
    // list.
    while (other != others.end() && position < previous.size() &&
           field.IndexIn(previous, *other) < position) {
      arranged.push_back(std::move(*other++));
    }
    arranged.push_back(std::move(item));
  }
  arranged.insert(arranged.end(), other, others.end());
  return arranged;
}

std::string DirectiveOf(const Value& patch) {
  const Value* directive = Find(patch, {kPatch});
  // Find also gives null for an item that is no object, so the plain strings of a set pass as
  // having no directive. A "$patch" that is null or a number throws below.
  if (directive == nullptr) return "";
  if (*directive != "replace" && *directive != "delete") {
    throw Error("unknown patch type: {} in map: {}", FormatValue(*directive), FormatValue(patch));
  }
  return GetString(*directive);
}

Value Merge(const Value& target, const Value& patch, const Field& field);

Array MergeList(const Array& target, const Array& patch, const Field& field) {
  // A list without a rule starts empty, which makes the patch's items replace the old ones.
  Array merged = field.merges_items() ? target : Array();
  Array changes;
  for (const Value& item : patch) {
    const std::string directive = DirectiveOf(item);
    // This drops what has been merged so far, but not the changes, which are gathered apart. The
    // item with the directive may therefore stand anywhere in the list.
    if (directive == "replace") merged.clear();
    if (directive == "delete") EraseItems(merged, [&](const Value& old) { return field.Same(old, item); });
    if (directive.empty()) changes.push_back(item);
  }
  // Here items are added without being matched, so two ports 53, for TCP and for UDP, both
  // survive. In the loop further down the second would merge into the first. Merging onto null
  // also strips directions and nulls from the new items.
  if (merged.empty()) {
    for (const Value& change : changes) merged.push_back(Merge(Value(), change, field));
    return merged;
  }
  for (const Value& change : changes) {
    const size_t index = field.IndexIn(merged, change);
    // The null is filled at once, before another IndexIn could meet it and throw for want of a
    // merge key.
    if (index == merged.size()) merged.emplace_back(nullptr);
    merged[index] = Merge(merged[index], change, field);
  }
  return Arrange(merged, changes, target, field);
}

// Carries out the directions that stand beside the lists that they are about.
void EditLists(Object& merged, const Object& patch, const Value& previous, const Field& field) {
  for (const auto& entry : patch) {
    const std::string_view key = entry.key();
    const bool orders = key.starts_with(kSetOrder);
    if (!orders && !key.starts_with(kDeleteFromList)) continue;
    const std::string_view name = key.substr(key.find('/') + 1);
    Value* list = merged.if_contains(name);
    // A direction about a list that the merged object lacks has no effect.
    if (list == nullptr || !list->is_array()) continue;
    const Field child = field.Child(name);
    const Array& named = GetArray(entry.value());
    // The old positions come from the object before the patch, so items that the order does not
    // name keep their place relative to what stood there.
    if (orders) {
      *list = Arrange(list->get_array(), named, GetArray(previous, {name}), child);
    } else {
      EraseItems(list->get_array(), [&](const Value& item) { return child.IsIn(named, item); });
    }
  }
}

// Keeps the directions themselves out of the merged object.
bool IsDirection(std::string_view key) {
  return key == kPatch || key == kRetainKeys || key.starts_with(kSetOrder) ||
         key.starts_with(kDeleteFromList);
}

// Both callers have made sure that `patch` is an object, which get_object relies on.
Object MergeObject(const Value& target, const Value& patch, const Field& field) {
  const std::string directive = DirectiveOf(patch);
  // The object becomes {} and its key stays in the parent; a null in the parent's patch is what
  // removes a key.
  if (directive == "delete") return {};
  Object merged = directive == "replace" || field.Has(Strategy::kReplace) ? Object() : GetObject(target);
  // Presence is tested apart from content: an empty list drops all the keys of the target, an
  // absent one drops none.
  if (Find(patch, {kRetainKeys}) != nullptr) {
    const Strings retained = GetStrings(patch, {kRetainKeys});
    // Loops over the target and not over `merged`, which loses members meanwhile.
    for (const auto& [key, value] : GetObject(target)) {
      if (!Contains(retained, std::string_view(key))) merged.stable_erase(key);
    }
  }
  for (const auto& [key, change] : patch.get_object()) {
    if (change.is_null()) {
      merged.stable_erase(key);
    } else if (!IsDirection(key)) {
      // A new key starts as null, and merging onto null starts from an empty object or list. So
      // {a: {b: null, c: 1}} on {} gives {a: {c: 1}}, without the null.
      Value& member = merged[key];
      member = Merge(member, change, field.Child(key));
    }
  }
  // Has to follow the loop, since it edits the lists as merged and would otherwise miss the items
  // that the patch adds.
  EditLists(merged, patch.get_object(), target, field);
  return merged;
}

Value Merge(const Value& target, const Value& patch, const Field& field) {
  if (patch.is_object()) return MergeObject(target, patch, field);
  if (patch.is_array()) return MergeList(GetArray(target), patch.get_array(), field);
  return patch;
}

// Holds references alone, so what it is built from must outlive it.
template <class T>
struct Versions {
  const T& original;
  const T& modified;
  const T& live;
};

Object DiffObject(const Versions<Object>& object, const Field& field);

// A port that is served over both TCP and UDP stands twice under one id.
bool RepeatsAnId(const Array& items, const Field& field) {
  // IndexIn gives the first item with an id. An item found at another address than its own thus
  // has a twin before it.
  return std::ranges::any_of(items,
                             [&](const Value& item) { return &items[field.IndexIn(items, item)] != &item; });
}

// The item of `items` that is, of those with its id, at the same rank as `item` is in its own `list`.
const Value* TwinIn(const Array& items, const Array& list, const Value& item, const Field& field) {
  // `item` must be an element of `list` itself and not a copy, since its address ends the count.
  // For the second of two ports 53 the rank is 1: the first candidate lowers it to 0 and the
  // second is returned.
  auto rank = std::count_if(list.begin(), &item, [&](const Value& other) { return field.Same(item, other); });
  for (const Value& candidate : items) {
    if (field.Same(item, candidate) && rank-- == 0) return &candidate;
  }
  return nullptr;
}

// The items that are new, and the changes of the others.
Array DiffItems(const Versions<Array>& list, const Field& field) {
  Array changes;
  for (const Value& item : list.modified) {
    const Value* live = TwinIn(list.live, list.modified, item, field);
    if (live == nullptr) {
      changes.push_back(item);
      continue;
    }
    const Value* original = TwinIn(list.original, list.modified, item, field);
    const Object none;
    // Strings in a set read as empty objects here and give no change. For objects the list's own
    // field is passed on, which is how kRetainKeys reaches the items.
    Object change = DiffObject(
        {original != nullptr ? GetObject(*original) : none, GetObject(item), GetObject(*live)}, field);
    if (change.empty()) continue;
    // The twins agree on the key, so the difference lacks it, and without it the patch could not
    // tell which item it means.
    change[field.merge_key()] = field.IdOf(item);
    changes.push_back(std::move(change));
  }
  return changes;
}

// The modified items and those that others have added, in place of the live list.
Array Replacement(const Versions<Array>& list, const Field& field) {
  Array items = list.modified;
  for (const Value& item : list.live) {
    // An item in the live list that neither version knows was added by someone else and is kept.
    if (!field.IsIn(list.original, item) && !field.IsIn(list.modified, item)) items.push_back(item);
  }
  // Makes MergeList clear the old list and then append the items unmatched, repeated ids included.
  items.push_back(Object{{kPatch, "replace"}});
  return items;
}

void DiffList(Object& patch, std::string_view key, const Versions<Array>& list, const Field& field) {
  Array changes = DiffItems(list, field);
  Array dropped;
  for (const Value& item : list.original) {
    if (TwinIn(list.modified, list.original, item, field) == nullptr) dropped.push_back(field.Mention(item));
  }
  const bool changed = !changes.empty() || !dropped.empty();
  if (!field.merge_key().empty() && (RepeatsAnId(list.modified, field) || RepeatsAnId(list.live, field))) {
    // No patch can address one of two items with the same id.
    if (changed) patch[key] = Replacement(list, field);
    return;
  }

  const auto same = [&](const Value& a, const Value& b) { return field.Same(a, b); };
  // The order alone can be the whole patch: modified [a, b] over live [b, a] has no changes and
  // nothing dropped, yet gives "$setElementOrder/".
  if (!list.modified.empty() && (changed || !std::ranges::equal(list.modified, list.live, same))) {
    // `order` is filled before `patch` gets another key, which could move its members and leave
    // the reference dangling.
    Array& order = patch[fmt::format("{}{}", kSetOrder, key)].emplace_array();
    for (const Value& item : list.modified) order.push_back(field.Mention(item));
  }
  if (!field.merge_key().empty()) {
    // A dropped item turns into its id with "$patch: delete" beside it. A string in a set has no
    // room for that, hence the separate entry below.
    for (Value& item : dropped) Set(*changes.insert(changes.end(), std::move(item)), {kPatch}, "delete");
  } else if (!dropped.empty()) {
    patch[fmt::format("{}{}", kDeleteFromList, key)] = std::move(dropped);
  }
  if (!changes.empty()) patch[key] = std::move(changes);
}

void DiffMember(Object& patch, std::string_view key, const Versions<Value>& member, const Field& field) {
  const auto& [original, modified, live] = member;
  if (modified.is_object() && live.is_object() && !field.Has(Strategy::kReplace)) {
    Object change = DiffObject({GetObject(original), modified.get_object(), live.get_object()}, field);
    if (!change.empty()) patch[key] = std::move(change);
  } else if (modified.is_array() && live.is_array() && field.merges_items()) {
    DiffList(patch, key, {GetArray(original), modified.get_array(), live.get_array()}, field);
  } else if (!Equal(modified, live)) {
    patch[key] = modified;
  }
}

void RetainKeys(Object& patch, const Versions<Object>& object) {
  Strings retained;
  for (const auto* entry : SortedEntries(object.modified)) {
    if (!entry->value().is_null()) retained.emplace_back(entry->key());
  }
  const auto unnamed = [&](const auto& entry) { return !object.modified.contains(entry.key()); };
  // With modified {type: Recreate} and live {type: Recreate, rollingUpdate: {}} the patch is still
  // empty, but rollingUpdate has to go, so ["type"] is sent. Nothing is sent for an empty
  // `retained`, which would drop all keys.
  if (!retained.empty() && (!patch.empty() || std::ranges::any_of(object.live, unnamed))) {
    patch[kRetainKeys] = ToArray(retained);
  }
}

Object DiffObject(const Versions<Object>& object, const Field& field) {
  const Value absent;
  // The return type is spelled out because a plain lambda would return a copy, and Versions would
  // then refer to a temporary.
  const auto member = [&](const Object& holder, std::string_view key) -> const Value& {
    const Value* value = holder.if_contains(key);
    return value != nullptr ? *value : absent;
  };
  Object patch;
  for (const auto& [key, value] : object.modified) {
    DiffMember(patch, key, {member(object.original, key), value, member(object.live, key)}, field.Child(key));
  }
  for (const auto& [key, value] : object.original) {
    // Only keys that the original had are removed; one that stands in the live object alone
    // belongs to someone else and is left.
    if (!object.modified.contains(key)) patch[key] = nullptr;
  }
  if (field.Has(Strategy::kRetainKeys)) RetainKeys(patch, object);
  return patch;
}

}  // namespace

bool MergesStrategically(std::string_view api_version) {
  // "v1" has no slash and counts as the group "", which is in the table; "apps/v1" gives "apps".
  const auto halves = Cut(api_version, "/");
  return std::ranges::count(kBuiltInGroups, halves ? halves->first : "") > 0;
}

Value ApplyStrategicPatch(const Value& target, const Value& patch) {
  if (!patch.is_object()) throw Error("a strategic merge patch must be an object");
  return MergeObject(target, patch, Field::RootOf(target));
}

Value CreateThreeWayPatch(const Value& original, const Value& modified, const Value& live) {
  // The kind is read from `modified`, so the live object need not carry one. A version that is no
  // object counts as empty.
  return DiffObject({GetObject(original), GetObject(modified), GetObject(live)}, Field::RootOf(modified));
}

}  // namespace quarx::data
