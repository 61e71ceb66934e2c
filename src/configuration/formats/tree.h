#pragma once

#include <memory>

#include "src/configuration/config_object.h"
#include "src/configuration/formats/nesting.h"

namespace quarx::configuration::formats {

// What XML and YAML share: nested maps whose keys keep their case. A SubConfig is a view of a part of the
// document, so a change through it shows in its parent.
template <class Format>
class TreeConfig : public ConfigObject {
 public:
  Value Get(std::string_view key) const final { return data::Get(tree(), PathIn(tree(), key)); }
  Object GetAllParameters() const final { return data::GetObject(tree()); }
  void RemoveKey(std::string_view key) final { data::Remove(mutable_tree(), PathIn(tree(), key)); }

  std::unique_ptr<ConfigObject> SubConfig(std::string_view name) final {
    const Strings names = PathIn(tree(), name);
    if (!data::Get(tree(), names).is_object()) return nullptr;
    auto part = std::make_unique<Format>();
    part->document_ = document_;
    part->path_ = path_;
    part->path_.insert(part->path_.end(), names.begin(), names.end());
    return part;
  }

 protected:
  const Value& tree() const { return data::Get(*document_, path_); }

  // A part that its parent has since removed is made anew.
  Value& mutable_tree() {
    return tree().is_object() ? *data::Find(*document_, path_) : data::Set(*document_, path_, Object());
  }

 private:
  friend Format;
  TreeConfig() = default;

  virtual Object Decode(std::string_view text) const = 0;

  void Parse(std::string_view text) final {
    Value document = Decode(text);
    CheckPaths(document);
    mutable_tree() = std::move(document);
  }

  std::shared_ptr<Value> document_ = std::make_shared<Value>(Object());
  Strings path_;
};

}  // namespace quarx::configuration::formats
