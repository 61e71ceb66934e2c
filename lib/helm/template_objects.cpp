/*
 * Builds the objects that templates see as .Chart, .Release, .Capabilities and .Values. Each
 * builder at the end pairs a Struct or Dict with a Type, or returns a plain Dict, and the Type
 * brings the methods that templates may call on it. Those methods get the object back as a bare
 * Datum and find their data by field name or position, so a builder and the methods of its type
 * have to change together.
 */
#include "lib/helm/template_objects.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/tmpl/convert.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::helm {
namespace {

using tmpl::Any;
using tmpl::Datum;
using tmpl::Dict;
using tmpl::Elements;
using tmpl::Functions;
using tmpl::Kind;
using tmpl::Struct;
using tmpl::Text;
using tmpl::Type;

// The release of Helm whose rendering this one matches.
constexpr std::string_view kHelmVersion = "v3.17.3";

// Null when a step of the dotted path is missing.
const Datum* FindPath(Any values, Text path) {
  // Walks down one map for each key and returns a pointer into `values`, good only as long as they
  // are. For "a.b", a value under "a" that is no map ends the walk with null, just as a missing
  // key does.
  const Datum* current = &values;
  for (const std::string& key : Split(path, ".")) {
    current = current->is(Kind::kDict) ? current->dict().Find(key) : nullptr;
    if (current == nullptr) break;
  }
  return current;
}

const Functions& ValuesMethods() {
  static const Functions kMethods = [] {
    Functions methods;
    // Values that count as false, such as an empty map, give an empty Dict.
    methods.Add("AsMap", [](Any values) { return values.IsTrue() ? values.As(tmpl::kAnyDict) : Dict(); });
    methods.Add("YAML", [](Any values) { return tmpl::ToYamlText(values) + "\n"; });
    methods.Add("Table", [](Any values, Text path) {
      const Datum* table = FindPath(values, path);
      // Both a missing path and one that ends at something other than a map are refused.
      if (table == nullptr || !table->is(Kind::kDict)) throw Error("{} is not a table", Quote(path));
      // Given the type of .Values again, so that Table, PathValue and the others can be called on
      // the part.
      return AsValues(*table);
    });
    methods.Add("PathValue", [](Any values, Text path) {
      const Datum* value = FindPath(values, path);
      // The counterpart of Table: a path that ends at a map is an error here.
      if (value == nullptr || value->is(Kind::kDict)) throw Error("{} is not a value", Quote(path));
      return *value;
    });
    return methods;
  }();
  return kMethods;
}

const Functions& KubeVersionMethods() {
  static const Functions kMethods = [] {
    Functions methods;
    // Reads the field that CapabilitiesObject names "Version" and doesn't check that it was found,
    // so the two names must stay the same. Both methods give the same text.
    methods.AddAs({"String", "GitVersion"}, [](Any version) { return *version.members().Find("Version"); });
    return methods;
  }();
  return kMethods;
}

const Functions& VersionSetMethods() {
  static const Functions kMethods = [] {
    Functions methods;
    methods.Add("Has", [](Any versions, Text wanted) {
      // An entry must equal `wanted` in full: a set that holds just "apps/v1" doesn't have "apps".
      return std::ranges::any_of(versions.list(), [&](Any version) { return version.text() == wanted; });
    });
    return methods;
  }();
  return kMethods;
}

// .Chart embeds the metadata: their fields are its own, and are also reached through .Chart.Metadata.
const Functions& ChartMethods() {
  static const Functions kMethods = [] {
    static constexpr Type kMetadata{"chart.Metadata"};
    Functions methods;
    methods.Add("Metadata", [](Any chart) {
      // A copy, so that the chart itself keeps all its fields.
      Struct metadata = chart.members();
      // Removes IsRoot, which is no part of the metadata. It goes by position: ChartObject must
      // keep IsRoot as its last field, or another field would vanish from .Chart.Metadata.
      metadata.fields.pop_back();
      return Datum(std::move(metadata), kMetadata);
    });
    return methods;
  }();
  return kMethods;
}

// The names are those of Helm's Go types. A type without `methods` offers its fields or elements
// alone.
constexpr Type kValues{.name = "chartutil.Values", .methods = ValuesMethods};
constexpr Type kCapabilities{"*chartutil.Capabilities"};
constexpr Type kKubeVersion{.name = "chartutil.KubeVersion", .methods = KubeVersionMethods};
constexpr Type kVersionSet{"chartutil.VersionSet", Elements::kTexts, VersionSetMethods};
constexpr Type kBuildInfo{"version.BuildInfo"};
constexpr Type kChart{.name = "struct { chart.Metadata; IsRoot bool }", .methods = ChartMethods};
constexpr Type kMaintainer{"*chart.Maintainer"};
constexpr Type kMaintainers{"[]*chart.Maintainer", Elements::kOther};
constexpr Type kDependency{"*chart.Dependency"};
constexpr Type kDependencies{"[]*chart.Dependency", Elements::kOther};

// A field that JSON leaves out when it is empty.
Struct::Field Optional(std::string_view name, std::string_view key, Datum value) {
  // `name` is what templates use, `key` what the written form uses. An empty field is only left
  // out when written; a template can still read it.
  return {name, std::move(value), key, Struct::Written::kUnlessEmpty};
}

// Without items it is nil, as a list that Chart.yaml does not mention.
template <class Item, class Convert>
Datum ListOf(const std::vector<Item>& items, const Type& type, Convert convert) {
  // `type` is that of the whole list, not of an item, and is the same for the nil list and the
  // filled one.
  if (items.empty()) return Datum::NilList(type);
  tmpl::List converted;
  for (const Item& item : items) converted.push_back(convert(item));
  return {std::move(converted), type};
}

// Nil when empty, for the same reason as in ListOf.
Datum TextList(const Strings& texts) { return texts.empty() ? Datum::NilList(tmpl::kTextList) : texts; }

Datum TextDict(const StringMap& entries) {
  // An empty map and a missing one can't be told apart in StringMap, so both become nil.
  if (entries.empty()) return Datum::NilDict(tmpl::kTextDict);
  return {Dict(std::vector<Dict::Entry>(entries.begin(), entries.end())), tmpl::kTextDict};
}

Datum MaintainerObject(const Maintainer& maintainer) {
  return {Struct{{
              Optional("Name", "name", maintainer.name),
              Optional("Email", "email", maintainer.email),
              Optional("URL", "url", maintainer.url),
          }},
          kMaintainer};
}

// Name and Repository are plain fields, so they are written even when empty; the others are left
// out then. An entry of import-values may be a text or a map, so that list takes values of any
// kind.
Datum DependencyObject(const Dependency& dependency) {
  const auto from_value = [](const Value& value) { return tmpl::FromValue(value); };
  return {Struct{{
              {"Name", dependency.name, "name"},
              Optional("Version", "version", dependency.version),
              {"Repository", dependency.repository, "repository"},
              Optional("Condition", "condition", dependency.condition),
              Optional("Tags", "tags", TextList(dependency.tags)),
              Optional("Enabled", "enabled", dependency.enabled),
              Optional("ImportValues", "import-values",
                       ListOf(dependency.importValues, tmpl::kAnyList, from_value)),
              Optional("Alias", "alias", dependency.alias),
          }},
          kDependency};
}

}  // namespace

// Changes only the type: the entries stay the same and gain the methods of ValuesMethods. Table
// uses it for nested maps.
Datum AsValues(const Datum& dict) { return dict.As(kValues); }

Datum ChartObject(const Metadata& metadata, ChartPlace place) {
  // New metadata fields go before IsRoot, which has to stay last for the Metadata method. IsRoot
  // also has no key for the written form. Tags is a single text here, whereas that of a dependency
  // is a list.
  return {Struct{{
              Optional("Name", "name", metadata.name),
              Optional("Home", "home", metadata.home),
              Optional("Sources", "sources", TextList(metadata.sources)),
              Optional("Version", "version", metadata.version),
              Optional("Description", "description", metadata.description),
              Optional("Keywords", "keywords", TextList(metadata.keywords)),
              Optional("Maintainers", "maintainers",
                       ListOf(metadata.maintainers, kMaintainers, MaintainerObject)),
              Optional("Icon", "icon", metadata.icon),
              Optional("APIVersion", "apiVersion", metadata.apiVersion),
              Optional("Condition", "condition", metadata.condition),
              Optional("Tags", "tags", metadata.tags),
              Optional("AppVersion", "appVersion", metadata.appVersion),
              Optional("Deprecated", "deprecated", metadata.deprecated),
              Optional("Annotations", "annotations", TextDict(metadata.annotations)),
              Optional("KubeVersion", "kubeVersion", metadata.kubeVersion),
              Optional("Dependencies", "dependencies",
                       ListOf(metadata.dependencies, kDependencies, DependencyObject)),
              Optional("Type", "type", metadata.type),
              {"IsRoot", place == ChartPlace::kRoot},
          }},
          kChart};
}

Datum ReleaseObject(const ReleaseInfo& release) {
  // A plain Dict without a Type, as .Release is a map in Helm too. Revision is widened to 64 bits,
  // and exactly one of IsInstall and IsUpgrade is true, as Operation has just two values.
  return Dict{
      {"Name", release.name},
      {"Namespace", release.namespace_},
      {"Revision", int64_t{release.revision}},
      {"IsInstall", release.operation == Operation::kInstall},
      {"IsUpgrade", release.operation == Operation::kUpgrade},
      {"Service", "Helm"},
  };
}

Datum CapabilitiesObject(const Capabilities& capabilities) {
  // Bound by position: the members of kube_version must stay in the order version, major, minor.
  // With two of them swapped this would still compile if their types agree, and templates would
  // see the wrong numbers.
  const auto& [version, major, minor] = capabilities.kube_version;
  // Only Version has a value. The other three can be read by a template as empty texts, and
  // Optional keeps them out of the written form.
  const Struct build{{
      Optional("Version", "version", kHelmVersion),
      Optional("GitCommit", "git_commit", ""),
      Optional("GitTreeState", "git_tree_state", ""),
      Optional("GoVersion", "go_version", ""),
  }};
  // The nested objects carry types of their own: kKubeVersion makes String and GitVersion work on
  // KubeVersion, and kVersionSet gives APIVersions its Has.
  return {
      Struct{{
          {"KubeVersion", {Struct{{{"Version", version}, {"Major", major}, {"Minor", minor}}}, kKubeVersion}},
          {"APIVersions", Datum(capabilities.api_versions).As(kVersionSet)},
          {"HelmVersion", {build, kBuildInfo}},
      }},
      kCapabilities};
}

}  // namespace quarx::helm
