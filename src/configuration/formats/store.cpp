#include "src/configuration/formats/store.h"

#include <span>

#include "lib/data/patch.h"
#include "src/configuration/formats/nesting.h"

namespace quarx::configuration::formats {
namespace {

Value Normalize(const Value& value, Keys keys, size_t depth);

// Follows `names` as far as they are free or hold maps. The rest stays one key with dots, so that a file can
// have both "audit" and "audit.level".
void Insert(Object& root, std::span<const std::string> names, Value value) {
  Object* level = &root;
  for (; names.size() > 1; names = names.subspan(1)) {
    Value* next = level->if_contains(names.front());
    if (next == nullptr) next = &level->emplace(names.front(), Object()).first->value();
    if (!next->is_object()) break;
    level = &next->get_object();
  }
  level->insert_or_assign(Join(names, "."), std::move(value));
}

Object NormalizeMap(const Object& map, Keys keys, size_t depth) {
  // Sorted, a name comes before the longer keys that begin with it.
  Map<const Value*> folded;
  for (const auto& [key, value] : map) folded[ToLower(key)] = &value;
  Object normal;
  for (const auto& [key, value] : folded) {
    const Strings names = keys == Keys::kNested ? SplitKey(key) : Strings{key};
    Insert(normal, names, Normalize(*value, keys, depth + names.size()));
  }
  return normal;
}

// Folds the keys and, outside lists, which no key leads into, turns their dots into levels.
Value Normalize(const Value& value, Keys keys, size_t depth) {
  CheckDepth(depth);
  if (value.is_object()) return NormalizeMap(value.get_object(), keys, depth);
  if (!value.is_array()) return value;
  Array items;
  for (const Value& item : value.get_array()) items.push_back(Normalize(item, Keys::kFlat, depth + 1));
  return items;
}

class CfgStore final : public ConfigObject {
 public:
  CfgStore(const Codec& codec, Object settings) : codec_(codec), settings_(std::move(settings)) {}

  Value Get(std::string_view key) const override { return data::Get(settings_, PathOf(key)); }
  Object GetAllParameters() const override { return settings_.get_object(); }

  std::unique_ptr<ConfigObject> SubConfig(std::string_view name) override {
    const Value& part = data::Get(settings_, PathOf(name));
    return part.is_object() ? std::make_unique<CfgStore>(codec_, part.get_object()) : nullptr;
  }

  void Update(std::string_view key, const Value& value) override {
    const Strings path = PathOf(key);
    const Value normal = Normalize(value, codec_.keys, path.size());
    data::Set(overrides_, path, normal);
    data::Set(settings_, path, normal);
  }

  void RemoveKey(std::string_view key) override {
    const Strings path = PathOf(key);
    data::Remove(overrides_, path);
    data::Remove(settings_, path);
  }

  std::string Write() const override { return codec_.encode(settings_.get_object()); }

 private:
  void Parse(std::string_view text) override {
    Value file = NormalizeMap(codec_.decode(text), codec_.keys, 0);
    CheckPaths(file);
    settings_ = data::ApplyMergePatch(std::move(file), overrides_);
  }

  // Finds the keys that Insert, or the file, has left their dots, too.
  Strings PathOf(std::string_view key) const {
    const std::string folded = ToLower(key);
    if (codec_.keys == Keys::kFlat) return {folded};
    return PathIn(settings_, folded);
  }

  Codec codec_;
  // The file with the overrides applied.
  Value settings_;
  Value overrides_ = Object();
};

}  // namespace

std::unique_ptr<ConfigObject> NewCfgStore(const Codec& codec) {
  return std::make_unique<CfgStore>(codec, Object());
}

}  // namespace quarx::configuration::formats
