/*
 * Reads and writes YAML configuration, either as one tree of settings that is updated by key or as
 * lists of members, one list for each document in a text. Both ways of reading use the same
 * options and the same check that a document is a map or null.
 */
#include "lib/data/yaml.h"

#include "lib/base/error.h"
#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/repeated_keys.h"
#include "src/configuration/formats/tree.h"

namespace quarx::configuration::formats {
namespace {

// A database reads the names of its settings as they are written.
constexpr data::YamlOptions kReading = {.typing = data::YamlTyping::kDirect,
                                        .keys = data::YamlKeys::kAsWritten};

// Takes the document by value so that its object can be moved out. A null document counts as no
// settings, while a list or a scalar throws with the type that was found.
Object SettingsOf(Value document) {
  if (document.is_null()) return {};
  if (!document.is_object()) throw Error("yaml: expected a map, found {}", data::TypeName(document));
  return std::move(document.get_object());
}

class YamlConfig final : public TreeConfig<YamlConfig> {
 public:
  void Update(std::string_view key, const Value& value) override {
    // The path is worked out against the tree as it stands, so this has to come before Set changes
    // the tree.
    const Strings path = PathIn(tree(), key);
    data::Set(mutable_tree(), path, value);
  }

  std::string Write() const override { return data::ToYaml(tree(), {.typing = data::YamlTyping::kDirect}); }

 private:
  Object Decode(std::string_view text) const override { return SettingsOf(data::ParseYaml(text, kReading)); }
};

}  // namespace

std::vector<Assignments> ReadYamlAssignments(std::string_view text) {
  std::vector<Assignments> documents;
  for (const std::string& document : data::SplitYamlDocuments(text)) {
    data::YamlMembers members;
    // The returned object is dropped. The call is made for its check, which throws when a document
    // is not a map, and for `members`, which the reader fills on the side.
    SettingsOf(data::ReadYamlMembers(document, kReading, members));
    // The members of a map come by themselves.
    std::erase_if(members, [](const auto& member) { return member.second.is_object(); });
    documents.push_back(std::move(members));
  }
  return documents;
}

std::unique_ptr<ConfigObject> NewYamlConfig() { return std::make_unique<YamlConfig>(); }

}  // namespace quarx::configuration::formats
