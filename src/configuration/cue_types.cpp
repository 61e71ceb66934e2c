/*
 * Converts configuration values held as text to the types that a CUE schema gives their fields.
 * The names of the parameters are collected first, then the schema is walked along the paths that
 * can lead to them, and a type is recorded per path. In a last pass each value is looked up by its
 * path or its key and converted. The walk needs the names beforehand, so the extractor is built in
 * full before any value changes.
 */
#include "src/configuration/cue_types.h"

#include "lib/base/log.h"
#include "lib/kube/quantity.h"
#include "src/configuration/typed_value.h"
#include "src/configuration/units.h"
#include "src/configuration/values.h"
#include "src/util/errors.h"

namespace quarx::configuration {
namespace {

// Storage, duration and quantity are integers in the schema; an attribute on the field tells them
// apart.
enum class CueType {
  kNullable,
  kString,
  kBoolean,
  kFloat,
  kInteger,
  kStorage,
  kTimeDuration,
  kQuantity,
  kArray,
  kObject
};

struct FieldType {
  CueType type;
  // What a size or a duration counts.
  std::string unit;
  // Stays 0 for the integer types, so the test for a field that takes only floats cannot match
  // them.
  cue::Kinds kinds = 0;
};

// Of the kinds that a field can take, the first in this order decides.
constexpr std::pair<cue::Kinds, CueType> kTypesByKind[] = {
    {cue::kNull, CueType::kNullable}, {cue::kBytes, CueType::kString},  {cue::kBool, CueType::kBoolean},
    {cue::kString, CueType::kString}, {cue::kFloat, CueType::kFloat},   {cue::kInt, CueType::kInteger},
    {cue::kList, CueType::kArray},    {cue::kStruct, CueType::kObject},
};

// The first attribute with a known name decides, and others are passed over. For sizes and
// durations its body becomes the unit.
FieldType IntegerType(const cue::Node& field) {
  for (const auto& [name, body] : field.attributes()) {
    if (name == "k8sResource") return {CueType::kQuantity};
    if (name == "storeResource") return {CueType::kStorage, body};
    if (name == "timeDurationResource") return {CueType::kTimeDuration, body};
  }
  return {CueType::kInteger};
}

// Looks only at the fields that the parameters could be found under. That spares evaluating the hundreds of
// others, and ends the walk through a definition that contains itself.
class CueTypeExtractor {
 public:
  CueTypeExtractor(const cue::Node& schema, const Value& parameters) {
    UnstructuredObjectWalk(parameters, [&](const Leaf& leaf) {
      // Both forms are stored, since a field may match by the full path or by the bare key: for
      // `a.b.c` that is `a.b.c` and `c`.
      wanted_.insert(JoinFieldPath(leaf.parent, leaf.key));
      wanted_.emplace(leaf.key);
    });
    VisitStruct(schema, "", 0);
  }

  // The path that the parameter was found under, and its type; null when the schema has neither.
  const Map<FieldType>::value_type* Find(const Leaf& leaf) const {
    // The full path goes first, so a field at the exact place beats one that merely shares the
    // key.
    auto found = types_.find(JoinFieldPath(leaf.parent, leaf.key));
    if (found == types_.end()) found = types_.find(leaf.key);
    return found != types_.end() ? &*found : nullptr;
  }

 private:
  // Follows a path if it is wanted itself, leads to a wanted one, or starts with a definition.
  // Searching from `a.` rather than `a` matters: `a-b` sorts between `a` and `a.b` and would hide
  // the latter.
  bool LeadsToWanted(const std::string& path) const {
    const auto below = wanted_.lower_bound(path + ".");
    return path.starts_with('#') || wanted_.contains(path) ||
           (below != wanted_.end() && below->starts_with(path + "."));
  }

  void VisitStruct(const cue::Node& node, const std::string& path, size_t depth) {
    // A struct built with another operator, such as a disjunction, is not entered; its fields get
    // no type and their values stay as they are.
    if (const cue::Operator top = node.top_operator();
        top != cue::Operator::kNone && top != cue::Operator::kSelector) {
      log::V(1, "cue type extractor does not support op for object type ({})", path);
      return;
    }
    for (const cue::Field& field : node.Fields()) {
      // Below a definition the path starts afresh: `port` in `#Config` is recorded as `port`, not
      // `#Config.port`.
      const std::string field_path = path.starts_with('#') ? field.label : JoinFieldPath(path, field.label);
      if (LeadsToWanted(field_path)) VisitValue(field.node, field_path, depth + 1);
    }
  }

  void VisitValue(const cue::Node& node, const std::string& path, size_t depth) {
    // Definitions are followed without regard to the wanted names, so this limit is what ends a
    // nesting of them that never stops.
    if (depth > data::kMaxDepth) throw Error("the schema is nested too deeply");
    const cue::Kinds kinds = node.kinds();
    // With several kinds the order of the table matters: `int | string` counts as a string and
    // keeps its text, `int | float` as a float.
    const auto* rule =
        std::ranges::find_if(kTypesByKind, [&](const auto& entry) { return (kinds & entry.first) != 0; });
    if (rule == std::end(kTypesByKind)) {
      log::V(1, "cannot convert value of type {}", cue::KindName(kinds));
      return;
    }
    const CueType type = rule->second;
    // A later visit to the same path replaces the type. Elements of a list are visited under the
    // path of the list, so the type of the last one visited stands for it.
    types_.insert_or_assign(
        path, type == CueType::kInteger ? IntegerType(node) : FieldType{.type = type, .kinds = kinds});
    if (type == CueType::kObject) VisitStruct(node, path, depth);
    if (type != CueType::kArray) return;
    for (const cue::Node& element : node.Elements()) VisitValue(element, path, depth + 1);
  }

  StringSet wanted_;
  Map<FieldType> types_;
};

Value Convert(std::string_view text, const FieldType& field, Quotes quotes) {
  const std::string_view bare = quotes == Quotes::kTrim ? Trim(text, "\"'") : text;
  const auto parse = [&](std::string_view type) {
    // An empty text becomes null here. Sizes, durations and quantities do not go through `parse`,
    // so their own parsers get the empty text.
    return bare.empty() ? Value() : ParseTypedValue(bare, type);
  };
  switch (field.type) {
    case CueType::kFloat: return parse("number");
    case CueType::kBoolean: return parse("boolean");
    case CueType::kInteger: return parse("integer");
    case CueType::kStorage: return ParseStorage(bare, field.unit);
    case CueType::kTimeDuration: return ParseTimeDuration(bare, field.unit);
    case CueType::kQuantity: return kube::Quantity::Parse(bare).Units();
    // Quotes are dropped only when the first and last characters agree: `"abc"` becomes abc, while
    // `"abc'` stays whole. The length test keeps a lone quote from matching itself.
    case CueType::kString: return Value(text.size() >= 2 && text.front() == text.back() ? bare : text);
    default: return Value(text);
  }
}

}  // namespace

void ConvertToSchemaTypes(Value& parameters, const cue::Node& schema, Quotes quotes) {
  const CueTypeExtractor extractor(schema, parameters);
  UpdateMembers(parameters, [&](const Leaf& leaf) {
    const auto* field = leaf.key.empty() ? nullptr : extractor.Find(leaf);
    if (field == nullptr) return leaf.value;
    // A float written in full, such as 1e19, reads back as a whole number, beyond the signed ones too.
    if ((leaf.value.is_int64() || leaf.value.is_uint64()) && field->second.kinds == cue::kFloat)
      return Value(*data::AsNumber(leaf.value));
    // Values that the format has already typed are left alone; only texts are converted.
    if (!leaf.value.is_string()) return leaf.value;
    try {
      return Convert(leaf.value.get_string(), field->second, quotes);
    } catch (const Error& error) {
      // Names the path in the schema under which the field was found, which may be the bare key
      // rather than the full path of the parameter.
      throw util::WrapError(error, "failed to parse field {}", field->first);
    }
  });
}

}  // namespace quarx::configuration
