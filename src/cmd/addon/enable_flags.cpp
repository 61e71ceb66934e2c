#include "src/cmd/addon/enable_flags.h"

#include <algorithm>
#include <cctype>

#include "lib/base/format.h"
#include "lib/data/json.h"
#include "lib/data/patch.h"
#include "lib/data/record.h"
#include "lib/data/value.h"
#include "src/util/settings.h"

namespace quarx::cmd::addon {
namespace {

using Item = ext::AddonInstallSpecItem;
using Extra = ext::AddonInstallExtraItem;
using Extras = std::vector<Extra>;

constexpr char kImageRegistryValue[] = "image.registry";

// One value of a flag, without the name of an extra.
struct Setting {
  std::string_view flag;
  std::string_view text;

  Error Wrong(std::string_view reason = {}) const {
    return {"wrong flag value --{}={}{}", flag, text, reason};
  }

  kube::Quantity ParseQuantity(std::string_view part) const {
    try {
      return kube::Quantity::Parse(part);
    } catch (const Error& error) {
      throw Wrong(fmt::format(", with error {}", error));
    }
  }
};

void SetReplicas(const Setting& setting, Item& item) {
  const std::optional<int64_t> count = ParseInt(setting.text);
  if (!count) {
    throw setting.Wrong(fmt::format(", with error strconv.Atoi: parsing {}: {}", Quote(setting.text),
                                    ParseIntFailure(setting.text)));
  }
  if (*count < 0) throw setting.Wrong(" replica count value");
  if (*count > INT32_MAX) {
    throw setting.Wrong(fmt::format(" replica count exceed max. value ({}) ", INT32_MAX));
  }
  item.replicas = static_cast<int32_t>(*count);
}

void SetStorageClass(const Setting& setting, Item& item) { item.storageClass = setting.text; }

bool IsListOfObjects(const Value& value) {
  return value.is_array() && std::ranges::all_of(value.get_array(), &Value::is_object);
}

// The operator hands the text on to the pods as it is.
void SetTolerations(const Setting& setting, Item& item) {
  Value tolerations;
  try {
    tolerations = data::ParseJson(setting.text);
  } catch (const Error& error) {
    throw setting.Wrong(fmt::format(", with error {}", error));
  }
  if (!IsListOfObjects(tolerations)) throw setting.Wrong(", not a JSON list of tolerations");
  item.tolerations = setting.text;
}

void SetStorage(const Setting& setting, Item& item) {
  const kube::Quantity size = setting.ParseQuantity(setting.text);
  if (size < kube::Quantity()) throw setting.Wrong(", a size may not be negative");
  item.persistentVolumeEnabled = !size.IsZero();
  if (size.IsZero()) {
    item.resources.requests.erase(kube::kResourceStorage);
  } else {
    item.resources.requests[kube::kResourceStorage] = size;
  }
}

// The flag has the name of its resource.
void SetRequestAndLimit(const Setting& setting, Item& item) {
  const auto parts = Cut(setting.text, "/");
  if (!parts) throw setting.Wrong();
  const auto amount = [&](std::string_view part) {
    const kube::Quantity quantity = part.empty() ? kube::Quantity() : setting.ParseQuantity(part);
    if (quantity < kube::Quantity()) throw setting.Wrong(", a quantity may not be negative");
    return quantity;
  };
  const kube::Quantity request = amount(parts->first);
  const kube::Quantity limit = amount(parts->second);
  // A limit of 0 is none.
  if (!limit.IsZero() && request > limit) throw setting.Wrong(", the request is above the limit");
  const std::string resource(setting.flag);
  item.resources.requests[resource] = request;
  item.resources.limits[resource] = limit;
}

bool IsJsonListOfObjects(std::string_view text) {
  try {
    return IsListOfObjects(data::ParseJson(text));
  } catch (const Error&) {
    return false;
  }
}

// Empty names the main workload. The text before a colon of a JSON value is none: it has quotes or brackets.
bool CanNameExtra(std::string_view name) {
  return std::ranges::all_of(name, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
  });
}

struct SettingFlag {
  std::string_view name;
  Strings AddonEnableFlags::*values;
  void (*set)(const Setting& setting, Item& item);
  std::string_view usage;
  // Recognises a value whose colons are its own.
  bool (*is_whole)(std::string_view value) = nullptr;

  // The name of the extra, which is empty for the main workload, and the rest.
  std::pair<std::string_view, std::string_view> SplitValue(std::string_view value) const {
    const auto parts = Cut(value, ":");
    if (!parts || (is_whole != nullptr && is_whole(value))) return {"", value};
    const std::string_view extra = Trim(parts->first);
    // A value that may hold colons of its own is malformed when it does not begin with a name.
    if (is_whole != nullptr && !CanNameExtra(extra)) return {"", value};
    return {extra, parts->second};
  }
};

// In the order in which they are applied, which decides the order of the extras.
constexpr SettingFlag kSettingFlags[] = {
    {"replicas", &AddonEnableFlags::replica_count_sets, SetReplicas,
     "Sets addon component replica count (--replicas [extraName:]<number>) (can specify multiple if has "
     "extra items))"},
    {"storage-class", &AddonEnableFlags::storage_class_sets, SetStorageClass,
     "Sets addon storage class name (--storage-class [extraName:]<storage class name>) (can specify multiple "
     "if has extra items))"},
    {"tolerations", &AddonEnableFlags::tolerations_sets, SetTolerations,
     "Sets addon pod tolerations (--tolerations [extraName:]<toleration JSON list items>) (can specify "
     "multiple if has extra items))",
     IsJsonListOfObjects},
    {"storage", &AddonEnableFlags::storage_sets, SetStorage,
     "Sets addon storage size (--storage [extraName:]<request>) (can specify multiple if has extra items)). "
     "\nAdditional notes:\n"
     "1. A value of 0 removes the storage values and explicitly disables 'persistentVolumeEnabled'.\n"
     "2. For a Helm type addon, resizing fails when the value belongs to a StatefulSet's volume claim "
     "template; disable and re-enable the addon to resolve its 'Failed' status.\n"
     "On resizing a persistent volume claim, see "
     "https://kubernetes.io/docs/concepts/storage/persistent-volumes/"},
    {kube::kResourceCpu, &AddonEnableFlags::cpu_sets, SetRequestAndLimit,
     "Sets addon CPU resource values (--cpu [extraName:]<request>/<limit>) (can specify multiple if has "
     "extra items))"},
    {kube::kResourceMemory, &AddonEnableFlags::memory_sets, SetRequestAndLimit,
     "Sets addon memory resource values (--memory [extraName:]<request>/<limit>) (can specify multiple if "
     "has extra items))"},
};

// A merge patch replaces a list whole, so once an extra is named the patch carries the stored ones, in their
// order, to be changed where named; one named first is added after them.
Item& ItemNamed(ext::AddonInstallSpec& install, std::string_view name, const Extras& stored) {
  if (name.empty()) return install;
  if (install.extras.empty()) install.extras = stored;
  if (Item* known = FindByName(install.extras, name)) return *known;
  Extra& added = install.extras.emplace_back();
  added.name = name;
  return added;
}

// The extras as the flags leave them. `changed` begins with the stored ones, decoded from `read`, in their
// order: each goes back as it was read, with just what the flags changed in its typed form, so that the keys
// that it does not model and its quantities as written stay. The ones that the flags add follow.
Array MergeExtras(const Array& read, const Extras& stored, const Extras& changed) {
  Array extras;
  for (size_t i = 0; i < changed.size(); ++i) {
    if (i < stored.size() && i < read.size()) {
      const Value change = data::CreateMergePatch(data::Encode(stored[i]), data::Encode(changed[i]));
      const bool unchanged = change.is_object() && change.get_object().empty();
      extras.push_back(unchanged ? read[i] : data::ApplyMergePatch(read[i], change));
    } else {
      extras.push_back(data::Encode(changed[i]));
    }
  }
  return extras;
}

bool SetsImageRegistry(const std::string& entry) {
  const Strings parts = Split(entry, "=");
  return parts.size() == 2 && parts.front() == kImageRegistryValue;
}

}  // namespace

void AddonEnableFlags::AddTo(cli::FlagSet& flags) {
  for (const SettingFlag& flag : kSettingFlags) flags.StringArray(flag.name, this->*flag.values, flag.usage);
  flags.StringArray("set", set_values,
                    "set values on the command line (can specify multiple or separate values with commas: "
                    "key1=val1,key2=val2), it's only being processed if addon's type is helm.");
  flags.Bool("force", force, "ignoring the installable restrictions and forcefully enabling.");
}

Value AddonEnableFlags::BuildInstallPatch(const Addon& addon, const Array& read_extras) const {
  const Strings extra_names = addon.GetExtraNames();
  const Extras stored = addon.spec.install ? addon.spec.install->extras : Extras();
  ext::AddonInstallSpec install;
  install.enabled = true;
  for (const SettingFlag& flag : kSettingFlags) {
    for (const std::string& value : this->*flag.values) {
      const auto [extra, text] = flag.SplitValue(value);
      flag.set({flag.name, text}, ItemNamed(install, extra, stored));
      if (!extra.empty() && !Contains(extra_names, extra)) throw Error("invalid extra item name [{}]", extra);
    }
  }
  Value patch = data::Encode(install);
  if (!install.extras.empty()) data::Set(patch, {"extras"}, MergeExtras(read_extras, stored, install.extras));
  // Only a size of 0 turns the volume off. The main workload's request is merged, and stays unless named.
  if (install.persistentVolumeEnabled == false) {
    data::Set(patch, {"resources", "requests", kube::kResourceStorage}, nullptr);
  }
  return patch;
}

ext::HelmTypeInstallSpec AddonEnableFlags::BuildHelmSpec(const Addon& addon) const {
  ext::HelmTypeInstallSpec helm = addon.spec.helm.value_or(ext::HelmTypeInstallSpec());
  Strings& values = helm.installValues.setValues;
  if (!set_values.empty()) values = set_values;
  const std::string registry = util::settings().GetString(util::kImageRegistryKey);
  if (!registry.empty() && std::ranges::none_of(values, SetsImageRegistry)) {
    values.push_back(fmt::format("{}={}", kImageRegistryValue, registry));
  }
  return helm;
}

}  // namespace quarx::cmd::addon
