/*
 * Turns CUE fields into the component schemas of an OpenAPI document. Exporter works through a
 * growing list of components: naming a component queues it, and writing a reference names its
 * target, so a definition met on the way gets an entry of its own later. For each vertex, Schema
 * first tries a plain reference, then evaluates the vertex and writes its type, alternatives and
 * default. Structs and lists lead back into Schema for their members. The free functions before
 * the class translate rules, comments and single expressions, and keep no state.
 */
#include "lib/cue/openapi.h"

#include <algorithm>
#include <set>

#include "lib/cue/builtins.h"
#include "lib/cue/evaluate.h"
#include "lib/cue/expression.h"
#include "lib/cue/predeclared.h"
#include "lib/cue/validation.h"

namespace quarx::cue {
namespace {

// A level of a value takes up to four levels of the document.
constexpr size_t kMaxSchemaDepth = data::kMaxDepth / 5;

// The predeclared types for whose range OpenAPI has a format.
constexpr std::pair<std::string_view, std::string_view> kFormats[] = {
    {"int32", "int32"}, {"int64", "int64"}, {"float32", "float"}, {"float64", "double"}};

constexpr std::pair<std::string_view, std::string_view> kValidatorKeywords[] = {
    {"strings.MinRunes", "minLength"},     {"strings.MaxRunes", "maxLength"},
    {"list.MinItems", "minItems"},         {"list.MaxItems", "maxItems"},
    {"list.UniqueItems", "uniqueItems"},   {"math.MultipleOf", "multipleOf"},
    {"struct.MinFields", "minProperties"}, {"struct.MaxFields", "maxProperties"},
};

// Empty when the kinds are not those of one type.
std::string_view TypeName(Kinds kinds) {
  // The cases are whole sets of kinds, not single bits, so a mixture such as string and bool falls
  // to the default.
  switch (kinds) {
    case kBool: return "boolean";
    case kInt: return "integer";
    case kFloat:
    case kNumber: return "number";
    case kString:
    case kBytes: return "string";
    case kList: return "array";
    case kStruct: return "object";
    default: return "";
  }
}

// A mixture of kinds leaves the schema without a type, and WriteAlternatives then types each
// branch instead. Schema takes null out first, because string together with null would count as a
// mixture.
void WriteType(Kinds kinds, Object& schema) {
  if (!TypeName(kinds).empty()) schema["type"] = TypeName(kinds);
  if (kinds == kBytes) schema["format"] = "binary";
}

// A pattern's comment describes the fields that only the pattern declares, not those it adds to.
std::string Description(const Vertex& field, bool of_pattern) {
  Strings paragraphs;
  for (const Conjunct& conjunct : field.conjuncts) {
    if (conjunct.declaration == nullptr ||
        (conjunct.declaration->type == Declaration::Type::kPattern) != of_pattern) {
      continue;
    }
    Strings lines;
    for (const std::string& line : SplitLines(conjunct.declaration->comment)) {
      // Just one space after the slashes is dropped, so deeper indentation inside a comment
      // survives.
      lines.emplace_back(TrimPrefix(TrimPrefix(Trim(line), "//"), " "));
    }
    const std::string text(Trim(Join(lines, "\n")));
    // Several conjuncts may carry the same comment, which is then written once.
    if (!text.empty() && !Contains(paragraphs, text)) paragraphs.push_back(text);
  }
  return Join(paragraphs, "\n\n");
}

// Both limits must be among the rules with exactly the values of the predeclared type. So
// >=-2147483648 with <=2147483647 gives int32, while >=0 with <=2147483647 gives nothing and stays
// a pair of bounds.
std::string_view FormatOf(const std::vector<Rule>& rules) {
  const auto has = [&](Op op, std::string_view limit) {
    return std::ranges::any_of(rules, [&](const Rule& rule) {
      return rule.op == op && rule.operand->number == *Number::Parse(limit);
    });
  };
  for (const auto& [name, format] : kFormats) {
    const PredeclaredType& type = *FindPredeclaredType(name);
    if (has(Op::kGreaterEqual, type.lowest) && has(Op::kLessEqual, type.highest)) return format;
  }
  return "";
}

// The limit and its strictness are separate keywords: >5 becomes minimum 5 with exclusiveMinimum
// true, and >=5 just minimum 5.
void WriteBound(const Rule& bound, Object& schema) {
  if (!(bound.operand->kind & kNumber)) {
    throw SyntaxError(fmt::format("OpenAPI has no bound {} for strings", Spelling(bound.op)), bound.position);
  }
  schema[bound.is_lower_bound() ? "minimum" : "maximum"] = ToValue(*bound.operand);
  if (bound.is_exclusive()) schema[bound.is_lower_bound() ? "exclusiveMinimum" : "exclusiveMaximum"] = true;
}

// OpenAPI has keywords for only some of the validators.
void WriteValidator(const Rule& rule, Object& schema) {
  for (const auto& [name, keyword] : kValidatorKeywords) {
    if (name != rule.validator->name) continue;
    // A validator without arguments, such as list.UniqueItems, acts as a switch and gets true.
    schema[keyword] = rule.operand->items.empty() ? Value(true) : ToValue(rule.operand->items[0]);
  }
}

// An enum of one value stands for equality, so !=3 becomes not {enum: [3]}. A match is a bare
// pattern, and a failed match is that pattern inside a not.
Object Condition(const Rule& rule) {
  Object condition;
  if (rule.op == Op::kNotEqual) {
    condition["enum"].emplace_array().push_back(ToValue(*rule.operand));
  } else {
    condition["pattern"] = rule.operand->text;
  }
  return rule.op == Op::kMatch ? condition : Object{{"not", condition}};
}

// A keyword that both objects have ends up with the value from the second.
void Merge(Object& schema, const Object& more) {
  for (const auto& [keyword, value] : more) schema[keyword] = value;
}

// A format implies both of its limits, so bounds are written only when there is no format.
// Validators and conditions are written either way.
void WriteRules(const std::vector<Rule>& rules, Object& schema) {
  const std::string_view format = FormatOf(rules);
  if (!format.empty()) schema["format"] = format;
  Array conditions;
  for (const Rule& rule : rules) {
    if (rule.validator != nullptr) {
      WriteValidator(rule, schema);
    } else if (!rule.is_lower_bound() && !rule.is_upper_bound()) {
      conditions.push_back(Condition(rule));
    } else if (format.empty()) {
      WriteBound(rule, schema);
    }
  }
  // A lone condition can join the schema itself. Several need allOf, since in one object they
  // would replace each other: !=1 and !=2 both use the keyword not.
  if (conditions.size() == 1) Merge(schema, conditions[0].get_object());
  if (conditions.size() > 1) schema["allOf"] = std::move(conditions);
}

// Whether a general alternative makes it needless to list a default beside it.
bool Covers(const Vertex& general, const Vertex& preferred) {
  // A concrete default is covered when the general alternative admits it, as string admits "a" in
  // string | *"a". Otherwise both must be of the same kinds, and the general one must be an open
  // list without elements or a struct without data fields.
  if (const Datum* atom = preferred.constraint.atom()) return general.constraint.Admits(*atom);
  if (general.kinds() != preferred.kinds() || !general.elements().empty()) return false;
  return general.is_open_list() ||
         (general.kinds() == kStruct && std::ranges::none_of(general.fields(), &Vertex::is_data));
}

// The alternatives to list, in the order that CUE has: a default changes places with the first of the others.
std::vector<Vertex*> ListedAlternatives(const Vertex& vertex) {
  // The swaps work on a copy, so the vertex keeps its own order. For 1 | 2 | *3 the default
  // changes places with 1, which gives 3, 2, 1. Afterwards the iterator others marks where the
  // alternatives that are not defaults begin, which is the range searched below for one that
  // covers a default.
  std::vector<Alternative> ordered = vertex.alternatives;
  auto others = ordered.begin();
  for (Alternative& alternative : ordered) {
    if (alternative.is_default) std::swap(alternative, *others++);
  }
  std::vector<Vertex*> listed;
  for (const Alternative& candidate : ordered) {
    const auto covers = [&](const Alternative& other) { return Covers(*other.vertex, *candidate.vertex); };
    if (!candidate.is_default || std::none_of(others, ordered.end(), covers)) {
      listed.push_back(candidate.vertex);
    }
  }
  return listed;
}

bool IsTop(const Conjunct& conjunct) {
  return conjunct.datum == nullptr && conjunct.expr != nullptr && conjunct.expr->form == Form::kType &&
         conjunct.expr->kinds == kAnyKind;
}

// The default mark is looked through, so that *null counts as null too.
bool IsNull(const Expr& term) {
  if (term.form == Form::kDefault) return IsNull(*term.operands[0]);
  return term.form == Form::kLiteral && term.datum->kind == kNull;
}

// One exporter serves one call of Schemas: its queue and its names are never cleared.
class Exporter {
 public:
  explicit Exporter(Context& context) : context_(context) {}

  Object Schemas(const std::vector<Vertex*>& fields) {
    // The requested fields are queued before any schema is written, so they come ahead of the
    // definitions they lead to.
    for (Vertex* field : fields) NameOf(*field);
    Object schemas;
    // Writing one component may discover more.
    for (size_t next = 0; next < components_.size(); ++next) {
      // Schema may append to components_ and move its storage. The loop therefore goes by index,
      // and this reference is to the vertex, not to the slot that points to it.
      Vertex& component = *components_[next];
      Object schema = Schema(component);
      schemas[NameOf(component)] = std::move(schema);
    }
    return schemas;
  }

 private:
  std::string NameOf(Vertex& component) {
    std::string name = ReplaceAll(component.Path(), "#", "");
    if (component.depth == 1) name = TrimPrefix(component.label.name, "#");
    // A name is queued the first time it occurs. This is what ends the export when definitions
    // refer to themselves or to each other.
    if (names_.insert(name).second) components_.push_back(&component);
    return name;
  }

  // The definition that an expression is a plain reference to, or null.
  Vertex* DefinitionOf(const Expr& expr, const Environment* environment) {
    // A reference to a regular field does not count, so its value is written out in place.
    if (expr.label.type != Label::Type::kDefinition) return nullptr;
    if (expr.form != Form::kFieldReference && expr.form != Form::kSelector) return nullptr;
    return &Locate(context_, expr, environment);
  }

  Object Reference(Vertex& definition) { return {{"$ref", "#/components/schemas/" + NameOf(definition)}}; }

  // For `#A` and `#A | null`, which are how a definition may contain itself.
  // A pattern such as `[string]: _` adds nothing to the reference.
  std::optional<Object> AsReference(const Vertex& vertex) {
    std::vector<const Conjunct*> others;
    for (const Conjunct& conjunct : vertex.conjuncts) {
      if (!IsTop(conjunct)) others.push_back(&conjunct);
    }
    // A second conjunct adds something to the definition, which a bare reference could not
    // express.
    if (others.size() != 1 || others[0]->datum != nullptr) return std::nullopt;
    const Expr& expr = *others[0]->expr;
    const Environment* environment = others[0]->environment;
    if (Vertex* definition = DefinitionOf(expr, environment)) return Reference(*definition);
    if (expr.form != Form::kDisjunction || expr.operands.size() != 2) return std::nullopt;
    const bool null_first = IsNull(*expr.operands[0]);
    Vertex* definition = DefinitionOf(*expr.operands[null_first ? 1 : 0], environment);
    if (definition == nullptr || !IsNull(*expr.operands[null_first ? 0 : 1])) return std::nullopt;
    Object schema;
    // The kinds are read from the definition, not from the vertex in hand, so the definition has
    // to be evaluated first.
    Evaluate(context_, *definition);
    WriteType(definition->kinds(), schema);
    // Keywords beside a $ref are ignored in OpenAPI 3.0. Wrapping the reference in allOf lets type
    // and nullable take effect.
    schema["allOf"].emplace_array().push_back(Reference(*definition));
    schema["nullable"] = true;
    return schema;
  }

  // The reference is tried before evaluation and before the members are visited. Expanding a
  // definition that contains itself would otherwise go on until the depth limit throws.
  Object Schema(Vertex& vertex, bool of_pattern = false) {
    if (vertex.depth > kMaxSchemaDepth) throw Error("{}: schema is nested too deeply", vertex.Path());
    if (std::optional<Object> reference = AsReference(vertex)) return *std::move(reference);
    Object schema;
    if (const std::string description = Description(vertex, of_pattern); !description.empty()) {
      schema["description"] = description;
    }
    Evaluate(context_, vertex);
    if (vertex.has_conflict()) {
      // A field that must be present cannot have a conflict, so that is an error. An optional one
      // may simply never appear, which is written as not {}, a schema that no value meets.
      if (vertex.presence != Presence::kOptional) throw Explain(*vertex.problem);
      schema["not"] = Object();
      return schema;
    }
    WriteType(vertex.kinds() & ~kNull, schema);
    // A vertex without alternatives is treated as its own single alternative.
    WriteAlternatives(vertex.alternatives.empty() ? std::vector{&vertex} : ListedAlternatives(vertex),
                      schema);
    WriteDefault(vertex, schema);
    return schema;
  }

  // Concrete values are gathered into one enum, which goes ahead of the other branches: 1 | 2 |
  // >10 gives oneOf with the enum [1, 2] first and the bound second. A single branch is merged
  // into the schema without oneOf.
  void WriteAlternatives(const std::vector<Vertex*>& alternatives, Object& schema) {
    const bool typed = schema.contains("type");
    Array values;
    Array branches;
    for (Vertex* alternative : alternatives) {
      if (alternative->kinds() == kNull) {
        schema["nullable"] = true;
        // Beside other alternatives the nullable flag is enough; null alone also needs an enum
        // that admits nothing else.
        if (alternatives.size() == 1) values.push_back(nullptr);
      } else if (const Datum* atom = alternative->constraint.atom()) {
        values.push_back(ToValue(*atom));
      } else {
        Object branch;
        if (!typed) WriteType(alternative->kinds(), branch);
        WriteShape(*alternative, branch);
        branches.push_back(std::move(branch));
      }
    }
    if (!values.empty()) branches.insert(branches.begin(), Object{{"enum", std::move(values)}});
    if (branches.size() == 1) Merge(schema, branches[0].get_object());
    if (branches.size() > 1) schema["oneOf"] = std::move(branches);
  }

  // With several defaults there is no single value to write. A default that is not concrete, or is
  // an empty list, is left out as well.
  void WriteDefault(Vertex& vertex, Object& schema) {
    if (std::ranges::count_if(vertex.alternatives, &Alternative::is_default) != 1) return;
    const std::optional<Datum> value = TryConcrete(context_, vertex);
    if (value && (value->kind != kList || !value->items.empty())) schema["default"] = ToValue(*value);
  }

  void WriteShape(Vertex& value, Object& schema) {
    WriteRules(value.constraint.rules(), schema);
    if (!value.members) return;
    if (value.kinds() == kStruct) WriteProperties(value, schema);
    if (value.kinds() == kList) WriteItems(value, schema);
  }

  // The schema of any further member that these conjuncts describe.
  Object SchemaOfOthers(Vertex& holder, std::vector<Conjunct> conjuncts, bool of_pattern) {
    Vertex& other = context_.NewMember(holder, {"*"});
    // Being optional, the member turns a conflict into not {} in Schema instead of an exception.
    other.presence = Presence::kOptional;
    other.conjuncts = std::move(conjuncts);
    for (Conjunct& conjunct : other.conjuncts) {
      if (conjunct.declaration != nullptr) {
        // A declared conjunct gets a scope for the new member, nested in the scope where it was
        // declared, so outer names can still be found.
        conjunct.environment = context_.Keep(Environment{conjunct.environment, &other});
      }
    }
    return Schema(other, of_pattern);
  }

  void WriteProperties(Vertex& value, Object& schema) {
    Array required;
    Object properties;
    for (Vertex* field : value.fields()) {
      if (field->label.type != Label::Type::kRegular) continue;
      if (field->presence != Presence::kOptional) required.emplace_back(field->label.name);
      properties[field->label.name] = Schema(*field);
    }
    if (!required.empty()) schema["required"] = std::move(required);
    if (!properties.empty()) schema["properties"] = std::move(properties);

    // Here additionalProperties has to hold for any name, so a pattern whose key limits the names,
    // such as [=~"^a"]: int, is not written. The patterns for any name, such as [string]: int, are
    // combined in one schema.
    std::vector<Conjunct> for_any_name;
    for (const auto& [key, conjunct] : value.members->patterns) {
      const bool narrows =
          !key->alternatives.empty() || key->is_concrete() || !key->constraint.rules().empty();
      // A pattern that allows anything says nothing, unless it has a comment.
      const bool says_something = !IsTop(conjunct) || (conjunct.declaration != nullptr &&
                                                       !Trim(conjunct.declaration->comment).empty());
      if (!narrows && (key->kinds() & kString) && says_something) for_any_name.push_back(conjunct);
    }
    if (!for_any_name.empty()) {
      schema["additionalProperties"] = SchemaOfOthers(value, std::move(for_any_name), true);
    }
  }

  // For [int, ...bool] the items are [int] and additionalItems describes bool; for [...bool] the
  // items keyword itself describes bool. A closed list ends after its elements.
  void WriteItems(Vertex& value, Object& schema) {
    Array items;
    for (Vertex* element : value.elements()) items.push_back(Schema(*element));
    const bool leading = !items.empty();
    if (leading) schema["items"] = std::move(items);
    if (!value.is_open_list()) return;
    schema[leading ? "additionalItems" : "items"] = SchemaOfOthers(value, value.members->tail, false);
  }

  Context& context_;
  // In order of discovery. The pointers do not own the vertices, which must outlive the export.
  std::vector<Vertex*> components_;
  std::set<std::string> names_;
};

}  // namespace

Value ExportOpenApi(Context& context, const std::vector<Vertex*>& fields, std::string_view title,
                    std::string_view version) {
  // OpenAPI 3.0 requires paths, even when it is empty.
  Value document = Object{
      {"openapi", "3.0.0"}, {"info", Object{{"title", title}, {"version", version}}}, {"paths", Object()}};
  data::Set(document, {"components", "schemas"}, Exporter(context).Schemas(fields));
  return document;
}

}  // namespace quarx::cue
