// XML as nested maps. An attribute is the key "-name", the text of an element that has attributes or children
// too is "#text", and a repeated element is a list. Entities that a document declares are never expanded.
#include <algorithm>
#include <sstream>

#include <pugixml.hpp>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/repeated_keys.h"
#include "src/configuration/formats/tree.h"

namespace quarx::configuration::formats {
namespace {

constexpr std::string_view kTextKey = "#text";
constexpr char kAttributeMark = '-';
// Holds a map that has several entries, since a document has one root.
constexpr char kCommonRoot[] = "doc";

// Integers and booleans are recognised, fractions are not.
Value Cast(std::string_view text) {
  if (const auto integer = ParseInt(text)) return *integer;
  if (const auto integer = ParseUint(text)) return *integer;
  if (const auto truth = ParseBool(text)) return *truth;
  return Value(text);
}

void AddChild(Object& parent, std::string_view name, Value child) {
  Value* place = parent.if_contains(name);
  if (place == nullptr) {
    parent.emplace(name, std::move(child));
    return;
  }
  if (!place->is_array()) {
    Value first = std::move(*place);
    place->emplace_array().push_back(std::move(first));
  }
  place->get_array().push_back(std::move(child));
}

Value ReadElement(const pugi::xml_node& element, size_t depth) {
  CheckDepth(depth);
  Object content;
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    content.insert_or_assign(kAttributeMark + std::string(attribute.name()), Cast(attribute.value()));
  }
  std::string text;
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_element) {
      // Two levels, for the list that it may become a part of.
      AddChild(content, child.name(), ReadElement(child, depth + 2));
    } else {
      text += child.value();
    }
  }
  if (content.empty()) return Cast(Trim(text));
  if (!Trim(text).empty()) content.emplace(kTextKey, Cast(Trim(text)));
  return content;
}

const char* CheckedName(const char* name) {
  const auto may_begin = [](char c) { return IsAlpha(c) || c == '_' || c == ':' || (c & 0x80) != 0; };
  const auto may_follow = [&](char c) { return may_begin(c) || IsDigit(c) || c == '-' || c == '.'; };
  if (!may_begin(*name) || !std::ranges::all_of(std::string_view(name), may_follow)) {
    throw Error("xml: {} is not a valid name", Quote(name));
  }
  return name;
}

void AppendElement(pugi::xml_node parent, const char* name, const Value& value) {
  if (value.is_array()) {
    for (const Value& item : value.get_array()) AppendElement(parent, name, item);
    return;
  }
  pugi::xml_node element = parent.append_child(CheckedName(name));
  const std::string text = TextForm(value.is_object() ? data::Get(value, {kTextKey}) : value);
  if (!text.empty()) element.text() = text.c_str();
  for (const auto& entry : data::GetObject(value)) {
    if (entry.key().starts_with(kAttributeMark)) {
      element.append_attribute(CheckedName(entry.key_c_str() + 1)) = TextForm(entry.value()).c_str();
    } else if (entry.key() != kTextKey) {
      AppendElement(element, entry.key_c_str(), entry.value());
    }
  }
}

// Of a repeated element, the first that has `wanted`, or else the first.
Value& ChooseElement(Value& value, std::string_view wanted) {
  if (!value.is_array() || value.get_array().empty()) return value;
  for (Value& item : value.get_array()) {
    if (data::Find(item, {wanted}) != nullptr) return item;
  }
  return value.get_array().front();
}

class XmlConfig final : public TreeConfig<XmlConfig> {
 public:
  void Update(std::string_view key, const Value& value) override {
    const Strings names = SplitKey(key);
    Object* level = &mutable_tree().get_object();
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      level = ChooseElement(level->emplace(names[i], Object()).first->value(), names[i + 1]).if_object();
      if (level == nullptr) throw Error("xml: cannot set {}: {} holds a value, not elements", key, names[i]);
    }
    level->insert_or_assign(names.back(), value);
  }

  std::string Write() const override {
    const Object& roots = data::GetObject(tree());
    if (roots.empty()) return "";
    pugi::xml_document document;
    if (roots.size() == 1 && !roots.begin()->value().is_array()) {
      AppendElement(document, roots.begin()->key_c_str(), roots.begin()->value());
    } else {
      AppendElement(document, kCommonRoot, tree());
    }
    std::ostringstream out;
    document.save(out, "    ", pugi::format_indent | pugi::format_no_declaration);
    return std::move(out).str();
  }

 private:
  Object Decode(std::string_view text) const override {
    if (text.empty()) return {};
    // As a fragment, text beside the root element is kept, and can be refused.
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_fragment;
    pugi::xml_document document;
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), kOptions, pugi::encoding_utf8);
    if (!result) {
      const auto line = std::ranges::count(text.substr(0, static_cast<size_t>(result.offset)), '\n') + 1;
      throw Error("xml: line {}: {}", line, result.description());
    }
    const pugi::xml_node root = document.first_child();
    if (root.type() != pugi::node_element || root != document.last_child()) {
      throw Error("xml: expected one root element");
    }
    Object roots;
    roots.emplace(root.name(), ReadElement(root, 1));
    return roots;
  }
};

// The attributes that an element repeats give their values before the last, by the path of the last value
// among the parameters, or with the index of the element where it is one of a list.
void AddOverriddenAttributes(const pugi::xml_node& element, Strings& path, Assignments& assignments) {
  for (const pugi::xml_attribute& attribute : element.attributes()) {
    for (pugi::xml_attribute later = attribute.next_attribute(); !later.empty();
         later = later.next_attribute()) {
      if (std::string_view(later.name()) != attribute.name()) continue;
      path.push_back(kAttributeMark + std::string(attribute.name()));
      assignments.emplace_back(path, Cast(attribute.value()));
      path.pop_back();
      break;
    }
  }
  Map<size_t> seen;
  for (const pugi::xml_node& child : element.children()) {
    if (child.type() != pugi::node_element) continue;
    path.emplace_back(child.name());
    const bool listed = !element
                             .find_child([&](const pugi::xml_node& other) {
                               return other != child && other.type() == pugi::node_element &&
                                      std::string_view(other.name()) == child.name();
                             })
                             .empty();
    if (listed) path.push_back(std::to_string(seen[child.name()]++));
    AddOverriddenAttributes(child, path, assignments);
    if (listed) path.pop_back();
    path.pop_back();
  }
}

}  // namespace

Assignments ReadXmlOverriddenAttributes(std::string_view text) {
  Assignments assignments;
  pugi::xml_document document;
  if (text.empty() ||
      !document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment,
                            pugi::encoding_utf8)) {
    return assignments;
  }
  Strings path = {document.first_child().name()};
  AddOverriddenAttributes(document.first_child(), path, assignments);
  return assignments;
}

std::unique_ptr<ConfigObject> NewXmlConfig() { return std::make_unique<XmlConfig>(); }

}  // namespace quarx::configuration::formats
