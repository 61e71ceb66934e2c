#include "lib/data/yaml.h"

#include "lib/base/error.h"
#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/tree.h"

namespace quarx::configuration::formats {
namespace {

class YamlConfig final : public TreeConfig<YamlConfig> {
 public:
  void Update(std::string_view key, const Value& value) override {
    const Strings path = PathIn(tree(), key);
    data::Set(mutable_tree(), path, value);
  }

  std::string Write() const override { return data::ToYaml(tree(), {.typing = data::YamlTyping::kDirect}); }

 private:
  Object Decode(std::string_view text) const override {
    Value document =
        data::ParseYaml(text, {.typing = data::YamlTyping::kDirect, .keys = data::YamlKeys::kAsWritten});
    if (document.is_null()) return {};
    if (!document.is_object()) throw Error("yaml: expected a map, found {}", data::TypeName(document));
    return std::move(document.get_object());
  }
};

}  // namespace

std::unique_ptr<ConfigObject> NewYamlConfig() { return std::make_unique<YamlConfig>(); }

}  // namespace quarx::configuration::formats
