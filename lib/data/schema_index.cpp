/*
 * Prepares a schema once, so that validations can look up references and patterns without
 * searching. The constructor walks the tree with Visit, which checks keywords, records ids,
 * compiles patterns and queues references. Resolve then finds the target of each reference and
 * visits it too, which can queue more, until none are left. The maps hold pointers into root_, so
 * the tree must neither move nor change afterwards. A malformed keyword or a reference without a
 * target throws.
 */
#include "lib/data/schema_index.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/percent.h"
#include "lib/data/json_pointer.h"

namespace quarx::data {
namespace {

bool IsText(const Value& value) { return value.is_string(); }
bool IsFlag(const Value& value) { return value.is_bool(); }
bool IsNumber(const Value& value) { return value.is_number(); }
bool IsList(const Value& value) { return value.is_array(); }
// The type is tested first because the result of AsNumber is used unchecked.
bool IsCount(const Value& value) { return value.is_number() && *AsNumber(value) >= 0; }
bool IsPositive(const Value& value) { return value.is_number() && *AsNumber(value) > 0; }
// Takes both the flag of draft 4 and the number of later drafts, whichever draft the schema names.
bool IsBound(const Value& value) { return value.is_number() || value.is_bool(); }
bool IsSchema(const Value& value) { return value.is_object() || value.is_bool(); }

bool IsTypeName(const Value& value) {
  return Contains(Strings{"array", "boolean", "integer", "null", "number", "object", "string"},
                  GetString(value));
}

using Test = bool (*)(const Value&);

template <Test kTest>
bool IsListOf(const Value& value) {
  // An empty list passes, as all_of holds for it.
  return value.is_array() && std::ranges::all_of(value.get_array(), kTest);
}

template <Test kTest>
bool IsOneOrListOf(const Value& value) {
  return kTest(value) || IsListOf<kTest>(value);
}

template <Test kTest>
bool IsMapOf(const Value& value) {
  return value.is_object() &&
         std::ranges::all_of(
             value.get_object(), kTest, [](const auto& entry) -> auto& { return entry.value(); });
}

bool IsDependency(const Value& value) { return IsSchema(value) || IsListOf<IsText>(value); }

// Where a keyword's value holds further schemas.
enum class Nested { kNowhere, kItselfOrItems, kMembers };

struct Shape {
  Test test;
  // Ends the error message "{} must be {}".
  std::string_view name;
  Nested nested = Nested::kNowhere;
};

constexpr Shape kText{IsText, "a string"};
constexpr Shape kNumber{IsNumber, "a number"};
constexpr Shape kBound{IsBound, "a number or a boolean"};
constexpr Shape kCount{IsCount, "a number that is not negative"};
constexpr Shape kSchema{IsSchema, "a schema", Nested::kItselfOrItems};
constexpr Shape kSchemaList{IsListOf<IsSchema>, "an array of schemas", Nested::kItselfOrItems};
constexpr Shape kSchemaMap{IsMapOf<IsSchema>, "an object of schemas", Nested::kMembers};

// Keywords that are not listed, such as `const`, are neither checked nor searched. One that holds
// schemas needs the right Nested value here, or references inside it stay unresolved unless
// another reference leads there.
constexpr std::pair<std::string_view, Shape> kKeywords[] = {
    {"$ref", kText},
    {"additionalItems", kSchema},
    {"additionalProperties", kSchema},
    {"allOf", kSchemaList},
    {"anyOf", kSchemaList},
    {"contains", kSchema},
    {"definitions", kSchemaMap},
    {"dependencies", {IsMapOf<IsDependency>, "an object of schemas or arrays of strings", Nested::kMembers}},
    {"else", kSchema},
    {"enum", {IsList, "an array"}},
    {"exclusiveMaximum", kBound},
    {"exclusiveMinimum", kBound},
    {"format", kText},
    {"if", kSchema},
    {"items", {IsOneOrListOf<IsSchema>, "a schema or an array of schemas", Nested::kItselfOrItems}},
    {"maxItems", kCount},
    {"maxLength", kCount},
    {"maxProperties", kCount},
    {"maximum", kNumber},
    {"minItems", kCount},
    {"minLength", kCount},
    {"minProperties", kCount},
    {"minimum", kNumber},
    {"multipleOf", {IsPositive, "a number greater than 0"}},
    {"not", kSchema},
    {"oneOf", kSchemaList},
    {"pattern", kText},
    {"patternProperties", kSchemaMap},
    {"properties", kSchemaMap},
    {"propertyNames", kSchema},
    {"required", {IsListOf<IsText>, "an array of strings"}},
    {"then", kSchema},
    {"type", {IsOneOrListOf<IsTypeName>, "the name of a type or an array of such names"}},
    {"uniqueItems", {IsFlag, "a boolean"}},
};

// Without a mark, find gives npos and substr keeps the whole text.
std::string_view WithoutFragment(std::string_view uri) { return uri.substr(0, uri.find('#')); }

// The result only has to be equal for the same place, so dot segments other than a leading one stay.
std::string ResolveUri(std::string_view base, std::string_view reference) {
  // With the base "dir/main.json", the reference "other.json#x" becomes "dir/other.json#x" and
  // "#x" becomes "dir/main.json#x". A colon before any slash or hash marks a scheme, so the
  // reference is complete and the base is dropped.
  const size_t first_mark = reference.find_first_of(":/#");
  if (first_mark != std::string_view::npos && reference[first_mark] == ':') {
    base = "";
  } else if (reference.starts_with('/')) {
    const size_t authority = base.find("//");
    // A path from the root keeps the scheme and host of the base; a base without "//" has neither
    // and is dropped.
    base = base.substr(0, authority == std::string_view::npos ? 0 : base.find('/', authority + 2));
  } else if (!WithoutFragment(reference).empty()) {
    // Keeps the base up to its last slash. Without a slash, npos + 1 is 0 and nothing is kept.
    base = base.substr(0, base.rfind('/') + 1);
  }
  // A bare "#" at the end names the whole document, so it goes, and both spellings give the same
  // key.
  return std::string(TrimSuffix(fmt::format("{}{}", base, TrimPrefix(reference, "./")), "#"));
}

int DraftOf(const Value& schema) {
  const std::string uri = GetString(schema, {"$schema"});
  // The fragment is ignored, so the URI matches with or without its closing "#". Any other value,
  // or none, counts as draft 7.
  if (WithoutFragment(uri) == "http://json-schema.org/draft-04/schema") return 4;
  return WithoutFragment(uri) == "http://json-schema.org/draft-06/schema" ? 6 : 7;
}

}  // namespace

// draft_ is read from root_, which is initialized first because it is declared first.
SchemaIndex::SchemaIndex(Value root, Dialect dialect)
    : root_(std::move(root)), dialect_(dialect), draft_(DraftOf(root_)) {
  if (!IsSchema(root_)) throw Error("schema is invalid");
  // Registered before the walk, so that references find the root even when it has no id.
  named_[""] = &root_;
  Visit(root_, "");
  while (!unresolved_.empty()) {
    // Resolve adds to unresolved_, so the loop runs over a batch taken out of it. This ends
    // because Visit handles each part once.
    for (const Reference& reference : std::exchange(unresolved_, {})) Resolve(reference);
  }
}

// Parts are known by address, so the argument must be a part of root() itself; an equal copy is
// not found.
const Value* SchemaIndex::Target(const Value& schema) const {
  const auto found = targets_.find(&schema);
  return found != targets_.end() ? found->second : nullptr;
}

bool SchemaIndex::Matches(std::string_view pattern, std::string_view text) const {
  const auto found = patterns_.find(pattern);
  // Searches anywhere in the text: the pattern "b" matches "abc".
  return found != patterns_.end() && found->second && found->second->Search(text);
}

// The base is passed by value, because an id changes it for this part and those below but not for
// its siblings.
void SchemaIndex::Visit(const Value& schema, std::string base) {
  // The new entry marks the part as visited, which ends cycles of references. Booleans and arrays
  // are passed in as well and stop here.
  if (!schema.is_object() || !targets_.try_emplace(&schema).second) return;
  for (const char* keyword : {"$id", "id"}) {
    if (!Get(schema, {keyword}).is_string()) continue;
    const std::string uri = ResolveUri(base, GetString(schema, {keyword}));
    // If two parts claim the same URI, the one visited first keeps it.
    named_.try_emplace(uri, &schema);
    // An id that is only a fragment, such as "#x", names the part and leaves the base as it was.
    base = WithoutFragment(uri);
    break;
  }
  for (const auto& [keyword, shape] : kKeywords) {
    const Value& value = Get(schema, {keyword});
    if (value.is_null()) continue;
    if (!shape.test(value)) throw Error("{} must be {}", keyword, shape.name);
    if (shape.nested == Nested::kItselfOrItems) {
      // One of the two steps applies: a single schema is visited here, while an array is skipped
      // by Visit and its items follow.
      Visit(value, base);
      for (const Value& item : GetArray(value)) Visit(item, base);
    } else if (shape.nested == Nested::kMembers) {
      // Lists of names among the dependencies are no objects, so Visit passes over them.
      for (const auto& [name, member] : value.get_object()) Visit(member, base);
    }
  }
  // Collected during the walk, so that Matches only has to look them up.
  if (const auto* pattern = Get(schema, {"pattern"}).if_string()) AddPattern(*pattern);
  for (const auto& [pattern, member] : GetObject(schema, {"patternProperties"})) AddPattern(pattern);
  if (const auto* reference = Get(schema, {"$ref"}).if_string()) {
    // Queued and not followed yet, since the id it names may belong to a part still to be visited.
    unresolved_.push_back({&schema, ResolveUri(base, *reference)});
  }
}

void SchemaIndex::AddPattern(std::string_view pattern) {
  const auto [entry, added] = patterns_.try_emplace(std::string(pattern));
  // A pattern used in several places is compiled once. For OpenAPI a failed one stays as an empty
  // entry.
  if (added) entry->second = Regex::TryCompile(pattern);
  if (!entry->second && dialect_ == Dialect::kJsonSchema) {
    throw Error("pattern must be a valid regex: {}", Quote(pattern));
  }
}

void SchemaIndex::Resolve(const Reference& reference) {
  const std::string_view document = WithoutFragment(reference.uri);
  // "dir/main.json#/definitions/a" splits into the document "dir/main.json" and the fragment
  // "/definitions/a".
  const std::string_view fragment = TrimPrefix(std::string_view(reference.uri).substr(document.size()), "#");
  const std::optional<Strings> pointer =
      SplitPointer(PercentDecode(fragment).value_or(std::string(fragment)));
  // A pointer is followed from the document's own part; any other fragment is a name, which is
  // recorded under the whole URI.
  const auto named = named_.find(pointer ? document : reference.uri);
  if (named == named_.end()) {
    throw Error("$ref {} leads outside the schema and is not followed", Quote(reference.uri));
  }
  // For a named part the path is empty and the part itself is the target.
  const Value* target = FollowPointer(*named->second, pointer.value_or(Strings()));
  if (target == nullptr || !IsSchema(*target)) throw Error("$ref {} names no schema", Quote(reference.uri));
  // Replaces the null that Visit stored when it marked the holder.
  targets_[reference.holder] = target;
  // The target may lie under an unlisted keyword, where the walk did not go, so its own keywords
  // and references are taken in now. A part already visited returns at once.
  Visit(*target, std::string(document));
}

}  // namespace quarx::data
