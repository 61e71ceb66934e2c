// TOML. toml++ reads it. Writing is done here, since charts depend on the layout that Helm gives it.
#include <algorithm>
#include <sstream>

#include <toml++/toml.h>

#include "lib/base/format.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

std::string QuoteToml(std::string_view text) {
  constexpr std::string_view kEscaped = "\"\\\b\t\n\f\r";
  constexpr std::string_view kLetters = "\"\\btnfr";
  std::string out = "\"";
  for (const char c : text) {
    if (const size_t index = kEscaped.find(c); index != std::string_view::npos) {
      out += {'\\', kLetters[index]};
    } else if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) {
      out += fmt::format("\\u{:04x}", static_cast<int>(c));
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string Key(std::string_view key) {
  const bool bare =
      !key.empty() && std::ranges::all_of(key, [](char c) { return IsAlnum(c) || c == '_' || c == '-'; });
  return bare ? std::string(key) : QuoteToml(key);
}

bool IsTableList(const Value& value) {
  return value.is_array() && !value.get_array().empty() &&
         std::ranges::all_of(value.get_array(), &Value::is_object);
}

bool IsSection(const Value& value) { return value.is_object() || IsTableList(value); }

// Plain keys must come before the sections. TOML has no null, so those entries are left out.
std::vector<const Object::value_type*> OrderedEntries(const Object& table) {
  auto entries = data::SortedEntries(table);
  std::erase_if(entries, [](const auto* entry) { return entry->value().is_null(); });
  std::ranges::stable_partition(entries, [](const auto* entry) { return !IsSection(entry->value()); });
  return entries;
}

std::string Inline(const Value& value) {
  if (value.is_null()) throw Error("toml: cannot encode array with nil element");
  if (value.is_string()) return QuoteToml(value.get_string());
  if (value.is_double()) {
    const std::string digits = FormatDecimal(value.get_double());
    return Contains(digits, ".") ? digits : digits + ".0";
  }
  Strings parts;
  if (value.is_array()) {
    for (const Value& item : value.get_array()) parts.push_back(Inline(item));
    return "[" + Join(parts, ", ") + "]";
  }
  if (!value.is_object()) return data::FormatValue(value);
  for (const auto* entry : OrderedEntries(value.get_object()))
    parts.push_back(Key(entry->key()) + " = " + Inline(entry->value()));
  return "{" + Join(parts, ", ") + "}";
}

void AppendTable(std::string& out, const Object& table, const std::string& prefix,
                 const std::string& margin) {
  for (const auto* entry : OrderedEntries(table)) {
    const Value& value = entry->value();
    const std::string path = prefix + Key(entry->key());
    const auto append_section = [&](const Value& section, std::string_view heading, bool spaced) {
      out += fmt::format("{}{}{}\n", spaced && !out.empty() ? "\n" : "", margin, heading);
      CheckTextSize(out.size());
      AppendTable(out, section.get_object(), path + ".", margin + "  ");
    };
    if (value.is_object()) {
      append_section(value, "[" + path + "]", prefix.empty());
    } else if (IsTableList(value)) {
      for (const Value& item : value.get_array()) append_section(item, "[[" + path + "]]", true);
    } else {
      out += fmt::format("{}{} = {}\n", margin, Key(entry->key()), Inline(value));
    }
  }
}

// A failure gives its reason in place of the text.
std::string ToToml(Any datum) {
  if (datum.is_nothing()) throw Error("reflect: call of reflect.Value.Type on zero Value");
  const Value value = ToValue(datum);
  try {
    if (!datum.is(Kind::kDict) && !value.is_object()) return Inline(value);
    std::string out;
    AppendTable(out, data::GetObject(value), "", "");
    return out;
  } catch (const Error& error) {
    if (error.Is<LimitExceeded>()) throw;
    return error.message();
  }
}

Datum FromNode(const toml::node& node, WalkBudget& budget) {
  const Nesting nesting = budget.Enter();
  if (const toml::table* table = node.as_table()) {
    Dict entries;
    for (const auto& [key, value] : *table) entries.Set(key.str(), FromNode(value, budget));
    return entries;
  }
  if (const toml::array* array = node.as_array()) {
    List items;
    for (const toml::node& item : *array) items.push_back(FromNode(item, budget));
    return items;
  }
  if (const auto* text = node.as_string()) return text->get();
  if (const auto* integer = node.as_integer()) return {integer->get(), IntType::kInt64};
  if (const auto* real = node.as_floating_point()) return real->get();
  if (const auto* truth = node.as_boolean()) return truth->get();
  std::ostringstream moment;
  moment << toml::node_view(node);
  return moment.str();
}

Datum FromToml(Text text) {
  try {
    WalkBudget budget;
    return FromNode(toml::parse(text), budget);
  } catch (const toml::parse_error& error) {
    return Dict{{"Error", fmt::format("toml: line {}: {}", error.source().begin.line, error.description())}};
  }
}

}  // namespace

void AddTomlFunctions(Functions& functions) {
  functions.Add("toToml", ToToml);
  functions.Add("fromToml", FromToml);
}

}  // namespace quarx::tmpl
