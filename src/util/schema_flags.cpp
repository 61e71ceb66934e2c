#include "src/util/schema_flags.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "lib/base/format.h"
#include "lib/data/json.h"
#include "src/util/names.h"

namespace quarx::util {
namespace {

enum class Place { kOutsideList, kInsideList };

Strings TypesOf(const Value& schema) {
  const Value& type = data::Get(schema, {"type"});
  Strings types = type.is_string() ? Strings{data::GetString(type)} : data::GetStrings(type);
  return types.empty() ? Strings{"string"} : types;
}

Strings LegalValues(const Value& schema) {
  Strings values;
  for (const Value& value : data::GetArray(schema, {"enum"})) values.push_back(data::FormatValue(value));
  return values;
}

std::string BuildFlagDescription(const Value& schema) {
  std::string usage = data::GetString(schema, {"description"});
  const Strings values = LegalValues(schema);
  if (!values.empty()) usage += fmt::format(" Legal values [{}].", Join(values, ", "));
  Strings bounds;
  for (const std::string_view key : {"minimum", "maximum"}) {
    if (const std::optional<double> bound = data::AsNumber(data::Get(schema, {key}))) {
      bounds.push_back(FormatFloat(*bound));
    }
  }
  if (!bounds.empty()) usage += fmt::format(" Value range [{}].", Join(bounds, ", "));
  return usage;
}

// The flag types by schema type, outside a list and inside one.
struct LeafType {
  std::string_view schema, single, list;
};
constexpr LeafType kLeafTypes[] = {
    {"string", "string", "stringArray"},
    {"boolean", "bool", "boolSlice"},
    {"integer", "int", "intSlice"},
    {"number", "float64", "float64Slice"},
};

// The type of the one flag that stands for the property, if one does: not for an object, nor for a list of
// objects.
std::optional<std::string_view> FlagTypeOf(const Value& schema, Place place) {
  const std::string type = TypesOf(schema).front();
  if (type == "array") {
    const Value& items = data::Get(schema, {"items"});
    if (place == Place::kInsideList || !items.is_object()) return std::nullopt;
    return FlagTypeOf(items, Place::kInsideList);
  }
  for (const LeafType& leaf : kLeafTypes) {
    if (leaf.schema == type) return place == Place::kOutsideList ? leaf.single : leaf.list;
  }
  return std::nullopt;
}

// An enum is a set: the order of its values, and a value given twice, change nothing that it takes. They go
// in the order of their JSON, which tells 1 from "1", where Go's %v writes the two alike.
Array AsSet(const Array& values) {
  Map<const Value*> by_json;
  for (const Value& value : values) by_json.try_emplace(data::ToJson(value), &value);
  Array set;
  for (const auto& [json, value] : by_json) set.push_back(*value);
  return set;
}

// The part of a schema that says which values it takes: not what only describes them, such as a default, and
// not the order of an enum.
Value AcceptedValues(const Value& schema) {
  if (!schema.is_object()) return schema;
  Object accepted = schema.get_object();
  for (const std::string_view key : {"description", "title", "default", "example", "examples", "externalDocs",
                                     "deprecated", "readOnly", "writeOnly", "$comment"}) {
    accepted.erase(key);
  }
  // A schema without a type gives a flag of text, as one of type string does.
  if (!accepted.contains("type")) accepted["type"] = "string";
  if (Value* values = accepted.if_contains("enum"); values != nullptr && values->is_array()) {
    *values = AsSet(values->get_array());
  }
  if (Value* items = accepted.if_contains("items")) *items = AcceptedValues(*items);
  return accepted;
}

// Drops a fraction. What is no number, or is out of range, gives 0.
int64_t WholePart(const Value& value) {
  if (value.is_double()) return data::AsInt(std::trunc(value.get_double())).value_or(0);
  return data::GetInt(value);
}

// The flag's value or, of a list, one element.
Value ReadItem(const cli::Flag& flag, const std::string& text) {
  if (flag.type().starts_with("bool")) return ParseBool(text).value_or(false);
  if (flag.type().starts_with("int")) return ParseInt(text).value_or(0);
  if (!flag.type().starts_with("float64")) return Value(text);

  // JSON has no such numbers, and no bound of a schema would stop NaN.
  const double number = ParseFloat(text).value_or(0);
  if (!std::isfinite(number)) throw Error("--{} must be a finite number, not {}", flag.name(), text);
  return number;
}

class FlagBuilder {
 public:
  // A null parent stands for the command's own.
  FlagBuilder(cli::Command& command, const cli::Command* parent, const FlagNaming& naming)
      : command_(command), parent_(parent != nullptr ? parent : command.parent()), naming_(naming) {}

  PropertyPaths Build(const Value& schema) {
    BuildProperties("", schema, Place::kOutsideList);
    DropPropertiesWithoutFlags();
    // A name taken only as if the command had a flag by it stands for no flag.
    std::erase_if(paths_,
                  [this](const auto& entry) { return command_.flags().Find(entry.first) == nullptr; });
    MarkRequired(schema);
    return std::move(paths_);
  }

 private:
  enum class Taken { kFree, kOwn, kInherited };

  // Holds a property's key at the end of the path while it is built, and takes it off however the building
  // ends: an error from a field deep inside it may be caught above, and the properties after it are built on.
  class Step {
   public:
    Step(Strings& path, std::string_view key) : path_(path) { path_.emplace_back(key); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;
    ~Step() { path_.pop_back(); }

   private:
    Strings& path_;
  };

  // A property's own name comes before another's fork of it: the properties that keep their names take
  // them first.
  void BuildProperties(std::string_view prefix, const Value& schema, Place place) {
    std::vector<std::pair<const Object::value_type*, std::string>> forked;
    for (const auto* property : data::SortedEntries(data::GetObject(schema, {"properties"}))) {
      std::string name = KebabCase(std::string(prefix).append(property->key()));
      const Step step(path_, property->key());
      if (IsTaken(name)) {
        forked.emplace_back(property, std::move(name));
      } else {
        BuildProperty(name, property->value(), place);
      }
    }
    for (const auto& [property, name] : forked) {
      const Step step(path_, property->key());
      BuildProperty(name, property->value(), place);
    }
  }

  // One that is to get no flag is built as the others, so that they are named beside it as they would be
  // beside its flags, which go afterwards. A type that no flag has stops it alone.
  void BuildProperty(const std::string& kebab_name, const Value& schema, Place place) {
    property_ = &schema;
    if (!WithoutFlag()) return BuildOneFlag(kebab_name, schema, place);
    try {
      BuildOneFlag(kebab_name, schema, place);
    } catch (const Error&) {
      // Its flags, if any were added, go with the others of properties without flags.
    }
  }

  void DropPropertiesWithoutFlags() {
    for (auto entry = paths_.begin(); entry != paths_.end();) {
      std::erase_if(entry->second,
                    [this](const Strings& path) { return Contains(naming_.without_flags, path.front()); });
      if (!entry->second.empty()) {
        ++entry;
        continue;
      }
      if (Contains(added_, entry->first)) command_.flags().Remove(entry->first);
      entry = paths_.erase(entry);
    }
  }

  void MarkRequired(const Value& schema) {
    for (const std::string& name : data::GetStrings(schema, {"required"})) {
      if (Contains(naming_.without_flags, name)) continue;
      const Value* property = data::Find(schema, {"properties", name});
      if (property == nullptr) continue;
      const std::string type = TypesOf(*property).front();
      if (type == "object" || type == "array") continue;
      // A name that the command had already, such as help or a global flag's, stands for no flag to mark.
      const std::optional<std::string> flag = FlagOf(paths_, name);
      if (flag) {
        command_.flags().Find(*flag)->Required();
      } else if (TakenBy(KebabCase(name)) == Taken::kFree) {
        throw Error("no such flag -{}", KebabCase(name));
      }
    }
  }

  Taken TakenBy(const std::string& name) const {
    // Every command has it, as it has the global flags.
    if (name == "help") return Taken::kInherited;
    if (OwnFlag(name) != nullptr) return Taken::kOwn;
    if (command_.FindFlag(name) != nullptr) return Taken::kInherited;
    for (const cli::Command* above = parent_; above != nullptr; above = above->parent()) {
      if (above->persistent_flags().Find(name) != nullptr) return Taken::kInherited;
    }
    return Taken::kFree;
  }

  // The command's own flag of that name, or one taken as if it were.
  const cli::Flag* OwnFlag(const std::string& name) const {
    if (const cli::Flag* flag = command_.flags().Find(name)) return flag;
    return naming_.own_like != nullptr ? naming_.own_like->Find(name) : nullptr;
  }

  // The flag's name as the command's flags spell it.
  std::string OwnName(const std::string& name) const { return OwnFlag(name)->name(); }

  // Whether the property that is being built stays apart from the flags of others.
  bool Apart() const { return !path_.empty() && Contains(naming_.apart, path_.front()); }

  // Whether the name is another's already, so that the property of that name, which may fork, waits until
  // those that are free to keep their names have them.
  bool IsTaken(const std::string& name) const { return TakenBy(name) != Taken::kFree; }

  // Whether the property that is being built is to get no flag, though it is named as if it had one.
  bool WithoutFlag() const { return path_.size() == 1 && Contains(naming_.without_flags, path_.front()); }

  // Whether the flag can fill the property that is being built, of that flag type, beside its others: the
  // values that it takes are theirs.
  bool CanShare(const std::string& flag_name, std::string_view type) const {
    const cli::Flag* flag = command_.flags().Find(flag_name);
    const bool at_top = path_.size() == 1;
    return flag != nullptr && flag->type() == type && accepted_.at(flag_name) == AcceptedValues(*property_) &&
           std::ranges::all_of(paths_.at(flag_name),
                               [&](const Strings& path) { return (path.size() == 1) == at_top; });
  }

  // Whether the command's own flag can stand for the property, of that schema: the values that its
  // declaration says it takes are the property's.
  bool OwnFlagTakes(const std::string& flag_name, const Value& schema, Place place) const {
    const cli::Flag* flag = OwnFlag(flag_name);
    const std::optional<std::string_view> type = FlagTypeOf(schema, place);
    if (flag == nullptr || !type || flag->type() != *type ||
        (flag->restricted() && flag->choices().empty())) {
      return false;
    }
    const auto leaf = std::ranges::find_if(
        kLeafTypes, [&](const LeafType& each) { return each.single == *type || each.list == *type; });
    Value takes = Object{{"type", leaf->schema}};
    if (!flag->choices().empty()) data::Set(takes, {"enum"}, data::ToArray(flag->choices()));
    if (place == Place::kOutsideList && TypesOf(schema).front() == "array") {
      takes = Object{{"type", "array"}, {"items", std::move(takes)}};
    }
    return AcceptedValues(takes) == AcceptedValues(schema);
  }

  // Notes that the flag stands for the property that is being built.
  void StandsFor(const std::string& flag_name) {
    paths_[flag_name].push_back(path_);
    accepted_.try_emplace(flag_name, AcceptedValues(*property_));
  }

  // The name of the flag to add for the property, if any. A flag of the command's own that it takes over is
  // noted as standing for the property.
  std::optional<std::string> NameToAdd(std::string name, const Value& schema, Place place) {
    for (;; name += "-fork") {
      const Taken taken = TakenBy(name);
      if (taken == Taken::kFree) return name;
      if (taken == Taken::kInherited) {
        if (naming_.inherited == InheritedNames::kNoFlag) return std::nullopt;
        continue;
      }
      const std::string own = OwnName(name);
      if (Apart() || Contains(naming_.forked, own)) continue;
      const auto others = paths_.find(own);
      if (others == paths_.end()) {
        if (!Contains(naming_.of_other_schema, own) && !OwnFlagTakes(own, schema, place)) continue;
        StandsFor(own);
        return std::nullopt;
      }
      switch (naming_.shared) {
        case SharedNames::kNoFlag: return std::nullopt;
        case SharedNames::kShare: {
          const std::optional<std::string_view> type = FlagTypeOf(schema, place);
          if (!type) return std::nullopt;
          if (!CanShare(own, *type)) continue;
          StandsFor(own);
          return std::nullopt;
        }
        case SharedNames::kFork: continue;
      }
    }
  }

  void BuildOneFlag(const std::string& kebab_name, const Value& schema, Place place) {
    const std::string type = TypesOf(schema).front();
    if (type == "null") return;
    const std::optional<std::string> name = NameToAdd(kebab_name, schema, place);
    if (!name) return;
    if (type == "object") {
      BuildProperties(*name + ".", schema, place);
    } else if (type == "array") {
      if (place == Place::kInsideList) {
        throw Error("unsupported build flags for object with array nested within an array");
      }
      const Value& items = data::Get(schema, {"items"});
      if (items.is_object()) BuildOneFlag(*name, items, Place::kInsideList);
    } else {
      StandsFor(added_.emplace_back(AddLeaf(*name, schema, place).name()));
    }
    RegisterCompletion(*name, schema);
  }

  cli::Flag& AddLeaf(const std::string& name, const Value& schema, Place place) {
    const std::string type = TypesOf(schema).front();
    const Value& preset = data::Get(schema, {"default"});
    const std::string usage = BuildFlagDescription(schema);
    const auto add = [&]<class T>(T value, auto single, auto list) -> cli::Flag& {
      if (place == Place::kOutsideList) {
        return (command_.flags().*single)(name, command_.Own<T>(std::move(value)), usage);
      }
      return (command_.flags().*list)(name, command_.Own<std::vector<T>>(std::move(value)), usage);
    };
    using cli::FlagSet;
    if (type == "string") return add(data::GetString(preset), &FlagSet::String, &FlagSet::StringArray);
    if (type == "boolean") return add(data::GetBool(preset), &FlagSet::Bool, &FlagSet::BoolSlice);
    if (type == "integer") return add(WholePart(preset), &FlagSet::Int, &FlagSet::IntSlice);
    if (type == "number") {
      return add(data::AsNumber(preset).value_or(0), &FlagSet::Float, &FlagSet::FloatSlice);
    }
    throw Error("unsupported json schema type {}", FormatList(TypesOf(schema)));
  }

  // For an array, the values of the items win over its own.
  void RegisterCompletion(const std::string& name, const Value& schema) {
    cli::Flag* flag = command_.flags().Find(name);
    Strings values = LegalValues(schema);
    if (flag == nullptr || flag->completer() || values.empty()) return;
    for (std::string& value : values) value += '\t';
    flag->Completion([values](const cli::CompletionRequest&) { return values; });
  }

  cli::Command& command_;
  const cli::Command* parent_;
  const FlagNaming& naming_;
  // To the property that is being built, and its schema.
  Strings path_;
  const Value* property_ = nullptr;
  // Those of the flags that were built.
  Strings added_;
  PropertyPaths paths_;
  // By flag, the values that the first of its properties takes.
  Map<Value> accepted_;
};

}  // namespace

PropertyPaths BuildFlagsBySchema(cli::Command& command, const Value& schema, const FlagNaming& naming) {
  return FlagBuilder(command, nullptr, naming).Build(schema);
}

PropertyPaths BuildFlagsBySchema(cli::Command& command, const cli::Command& parent, const Value& schema,
                                 const FlagNaming& naming) {
  return FlagBuilder(command, &parent, naming).Build(schema);
}

std::optional<std::string> FlagOf(const PropertyPaths& paths, std::string_view property) {
  for (const auto& [flag, properties] : paths) {
    for (const Strings& path : properties) {
      if (path.size() == 1 && path.front() == property) return flag;
    }
  }
  return std::nullopt;
}

Map<const cli::Flag*> FlagsToValues(const cli::FlagSet& flags, WhichFlags which) {
  Map<const cli::Flag*> chosen;
  for (const cli::Flag* flag : flags.All()) {
    if (flag->name() != "help" && (which == WhichFlags::kAll || flag->given())) chosen[flag->name()] = flag;
  }
  return chosen;
}

void RefuseGivenFieldFlags(const cli::FlagSet& flags, const PropertyPaths& paths) {
  for (const auto& [name, properties] : paths) {
    const cli::Flag* flag = flags.Find(name);
    if (flag == nullptr || !flag->given()) continue;
    if (std::ranges::any_of(properties, [](const Strings& path) { return path.size() > 1; })) {
      throw Error("flag --{} is not supported: a request cannot carry the fields of an object parameter",
                  name);
    }
  }
}

Value ReadFlag(const cli::Flag& flag) {
  const std::string& type = flag.type();
  if (type == "string" || type == "bool" || type == "int" || type == "float64") {
    return ReadItem(flag, flag.text());
  }
  if (type != "stringArray" && type != "boolSlice" && type != "intSlice" && type != "float64Slice") return "";
  Array items;
  for (const std::string& item : flag.items()) items.push_back(ReadItem(flag, item));
  return items;
}

}  // namespace quarx::util
