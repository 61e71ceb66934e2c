/*
 * Turns objects into the text of an output format. ObjectPrinter chooses one rendering function
 * when it is constructed, from the format name and the template flags; Print then calls it for
 * each object and adds the operation, line break or document separator that the format needs.
 * ListPrinter instead renders items as they are added and has Print set them into the frame of a
 * List.
 */
#include "lib/kube/printer.h"

#include <algorithm>
#include <array>

#include "lib/base/encoding.h"
#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/data/json.h"
#include "lib/data/jsonpath.h"
#include "lib/data/yaml.h"
#include "lib/kube/resource.h"
#include "lib/tmpl/template.h"

namespace quarx::kube {
namespace {

using data::GetString;
using Renderer = std::function<std::string(const Value&)>;

constexpr data::JsonStyle kIndentedJson{.indent = "    "};

// Text is kept in pieces of about this size: one growing string would need twice the memory when it moves.
constexpr size_t kPieceSize = size_t{256} << 10;

std::string RenderJson(const Value& object) { return data::ToJson(object, kIndentedJson) + "\n"; }

std::string RenderYaml(const Value& object) { return data::ToYaml(object); }

// A Deployment of apps/v1 named web gives "deployment.apps/web". For a Pod of v1 the group is
// empty, which drops the dot as well: "pod/web".
std::string RenderName(const Value& object) {
  const std::string group = GroupVersion::Parse(GetString(object, {"apiVersion"})).group;
  const std::string name = GetString(object, {"metadata", "name"});
  return fmt::format("{}{}{}/{}", ToLower(GetString(object, {"kind"})), group.empty() ? "" : ".", group,
                     name.empty() ? "<unknown>" : name);
}

// The returned function takes its object by value, so the removal works on a copy and the caller's
// object keeps the fields.
Renderer WithoutManagedFields(Renderer render) {
  return [render = std::move(render)](Value object) {
    data::Remove(object, {"metadata", "managedFields"});
    return render(object);
  };
}

// exists . "status" "conditions" 0
Value Exists(std::span<const Value> arguments) {
  if (arguments.empty()) throw Error("exists needs a value to look into");
  const Value* at = &arguments.front();
  // On an array a step has to read as an index that is not negative; on anything else it is looked
  // up as a key. The first step that leads nowhere ends the search.
  for (const Value& step : arguments.subspan(1)) {
    const std::optional<int64_t> index = data::AsInt(step);
    if (at->is_array()) {
      at = index && *index >= 0 ? at->get_array().if_contains(static_cast<size_t>(*index)) : nullptr;
    } else {
      at = data::Find(*at, {GetString(step)});
    }
    if (at == nullptr) return false;
  }
  // Also reached when a value is given without steps, as there is nothing that could be missing.
  return true;
}

Value DecodeBase64(std::span<const Value> arguments) {
  if (arguments.size() != 1 || !arguments.front().is_string()) throw Error("base64decode takes one string");
  return Value(Base64Decode(GetString(arguments.front())));
}

Renderer TemplateRenderer(const std::string& text, const PrintFlags& flags) {
  const tmpl::Options options{.missing_key = flags.allow_missing_template_keys ? tmpl::MissingKey::kDefault
                                                                               : tmpl::MissingKey::kError,
                              .functions = {{"exists", Exists}, {"base64decode", DecodeBase64}}};
  // The template is parsed once, into the capture, so a malformed text throws here and not at the
  // first object.
  return [parsed = tmpl::Template("output", text, options)](const Value& object) {
    return parsed.Execute(object);
  };
}

data::JsonPath ParseJsonPath(const std::string& text, const PrintFlags& flags) {
  return data::JsonPath(
      text, flags.allow_missing_template_keys ? data::MissingKeys::kAllow : data::MissingKeys::kFail);
}

Renderer JsonPathRenderer(const std::string& text, const PrintFlags& flags) {
  return [path = ParseJsonPath(text, flags)](const Value& object) { return path.Render(object); };
}

// Gives one JSON array of the matches, also when there is a single one. Find yields pointers, so
// the matches are copied into the array.
Renderer JsonPathAsJsonRenderer(const std::string& text, const PrintFlags& flags) {
  return [path = ParseJsonPath(text, flags)](const Value& object) {
    Array results;
    for (const Value* result : path.Find(object)) results.push_back(*result);
    return RenderJson(results);
  };
}

// Whether the given text is the template itself or the path of a file that holds it.
enum class Source { kText, kFile };

// The name is what the user types before "=", and language serves only the error message.
struct TemplateFormat {
  std::string_view name;
  std::string_view language;
  Source source;
  Renderer (*parse)(const std::string& text, const PrintFlags& flags);
};

// The size is spelled out: raising it without adding a row would leave an entry with an empty name
// and a null parse function.
constexpr std::array<TemplateFormat, 7> kTemplateFormats{{
    {"go-template", "template", Source::kText, TemplateRenderer},
    {"go-template-file", "template", Source::kFile, TemplateRenderer},
    {"template", "template", Source::kText, TemplateRenderer},
    {"templatefile", "template", Source::kFile, TemplateRenderer},
    {"jsonpath", "jsonpath", Source::kText, JsonPathRenderer},
    {"jsonpath-as-json", "jsonpath", Source::kText, JsonPathAsJsonRenderer},
    {"jsonpath-file", "jsonpath", Source::kFile, JsonPathRenderer},
}};

// Splits "jsonpath={.metadata.name}" into the name "jsonpath" and the template "{.metadata.name}".
// Without "=" the whole output is the name and the template has to come from the flags.
Renderer RendererWithTemplate(const std::string& output, const PrintFlags& flags) {
  const auto [name, given] =
      Cut(output, "=").value_or(std::pair<std::string_view, std::string_view>(output, ""));
  const auto* format = std::ranges::find(kTemplateFormats, name, &TemplateFormat::name);
  if (format == kTemplateFormats.end()) throw NoCompatiblePrinterError(output, OutputFormats());

  // A template in the flags wins over one that follows "=".
  std::string text = flags.template_.empty() ? std::string(given) : flags.template_;
  if (text.empty()) throw Error("template format specified but no template given");
  // The check above sees the path, so an empty file passes it. From here on the text is the file's
  // content, which is also what a parse error quotes.
  if (format->source == Source::kFile) text = ReadFile(text);
  try {
    return format->parse(text, flags);
  } catch (const Error& error) {
    throw Error("error parsing {} {}, {}", format->language, text, error).CausedBy(error);
  }
}

}  // namespace

Strings OutputFormats() {
  Strings formats{"json", "yaml", "name"};
  for (const TemplateFormat& format : kTemplateFormats) formats.emplace_back(format.name);
  return formats;
}

// Sorts its own copy, so the message does not depend on the order in which the formats were
// collected.
Error NoCompatiblePrinterError(std::string_view format, Strings allowed) {
  std::ranges::sort(allowed);
  return Error("unable to match a printer suitable for the output format {}, allowed formats are: {}",
               Quote(format), Join(allowed, ","));
}

ObjectPrinter::ObjectPrinter(const PrintFlags& flags) : format_(ToLower(flags.output)) {
  // A template without a format is taken for a Go template.
  if (format_.empty() && !flags.template_.empty()) format_ = "go-template";
  if (format_ == "json" || format_ == "yaml") {
    render_ = format_ == "json" ? RenderJson : RenderYaml;
    if (!flags.show_managed_fields) render_ = WithoutManagedFields(std::move(render_));
  } else if (format_.empty() || format_ == "name") {
    // An empty format_ is kept as it is, because Print tells it apart from "name": only the empty
    // one shows the operation.
    render_ = RenderName;
  } else {
    // Passes the output as it was typed, since lowering its case would also change the template
    // after "=". The names of template formats are therefore matched by exact case, unlike json,
    // yaml and name.
    render_ = RendererWithTemplate(flags.output.empty() ? format_ : flags.output, flags);
  }
}

void ObjectPrinter::Print(std::ostream& out, const Value& object, std::string_view operation) {
  std::string text = render_(object);
  if (format_.empty() && !operation.empty()) text.append(" ").append(operation);
  if (format_.empty() || format_ == "name") text += "\n";
  // The exchange gives false for the first document and true for later ones. The flag lives in the
  // printer, so documents of one stream have to go through the same ObjectPrinter.
  if (format_ == "yaml" && std::exchange(printed_, true)) text.insert(0, "---\n");
  out << text;
}

// Appends the item to the last piece, or to a new one once the last has reached kPieceSize; a
// piece can thus exceed that size by up to one item. The full piece gives back its spare capacity,
// as nothing is added to it again.
void ListPrinter::Add(const Value& object) {
  const bool first = empty();
  if (first || pieces_.back().size() >= kPieceSize) {
    if (!first) pieces_.back().shrink_to_fit();
    pieces_.emplace_back();
  }
  std::string& text = pieces_.back();
  if (format_ == ListFormat::kYaml) return data::AppendYamlItem(text, object);
  // The separator leads the item, so that none follows the last one. Its eight spaces are two
  // levels of kIndentedJson, and the 2 below tells AppendJson the same depth for the item's inner
  // lines.
  text += first ? "\n        " : ",\n        ";
  data::AppendJson(text, object, kIndentedJson, 2);
}

void ListPrinter::Print(std::ostream& out) const {
  const bool yaml = format_ == ListFormat::kYaml;
  // An empty List is rendered first and then cut open at its items, so that what surrounds them
  // has the same form with and without items.
  const Value frame = Object{{"apiVersion", "v1"},
                             {"items", Array()},
                             {"kind", "List"},
                             {"metadata", Object{{"resourceVersion", ""}}}};
  const std::string text = yaml ? RenderYaml(frame) : RenderJson(frame);
  if (empty()) {
    out << text;
    return;
  }
  // The result is dereferenced unchecked, which holds because items is the only empty array in the
  // frame. In YAML the cut takes the space and line break too, so "items: []" turns into "items:"
  // with the items on the lines below.
  const auto [before, after] = *Cut(text, yaml ? " []\n" : "[]");
  out << before << (yaml ? "\n" : "[");
  for (const std::string& piece : pieces_) out << piece;
  out << (yaml ? "" : "\n    ]") << after;
}

}  // namespace quarx::kube
