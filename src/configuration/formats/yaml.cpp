#include "lib/data/yaml.h"

#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/tree.h"

namespace quarx::configuration::formats {
namespace {

class YamlConfig final : public TreeConfig<YamlConfig> {
 public:
  void Update(std::string_view key, const Value& value) override {
    data::Set(mutable_tree(), SplitKey(key), value);
  }

  std::string Marshal() const override { return data::ToYaml(tree(), {.typing = data::YamlTyping::kDirect}); }

 private:
  void Parse(std::string_view text) override {
    Value document = data::ParseYaml(text, {.typing = data::YamlTyping::kDirect});
    if (document.is_null()) document.emplace_object();
    if (!document.is_object()) throw Error("yaml: expected a map, found {}", data::TypeName(document));
    mutable_tree() = std::move(document);
  }
};

}  // namespace

std::unique_ptr<ConfigObject> NewYamlConfig() { return std::make_unique<YamlConfig>(); }

}  // namespace quarx::configuration::formats
