/*
 * Follows a CUE text through its life as a Node: Compile reads it, Fill adds JSON data at a path,
 * and Lookup, Validate, Export and the describing calls read the result. Fill leaves the node it
 * is called on unchanged, so one compiled schema can take many sets of data. Other tests walk
 * fields, operators and elements, or turn a definition into an OpenAPI document.
 */
#include "lib/cue/cue.h"
#include "tests/support/matchers.h"

namespace quarx::cue {
namespace {

using data::ParseJson;

constexpr std::string_view kSchema = R"cue(#Server: {
	// The most clients at a time.
	max_connections?: int & >=1 & <=100000 | *151
	port: int & >=1 & <=65535
	buffer?: int & <=18446744073709551615 @storeResource(1KB) @note(a, "b)")
	ratio?: float & >=0 | *0
	"log.dirs"?: [...string]
	name!: string
	_internal: 1
}
mysqld: #Server
)cue";

std::string ErrorsWith(std::string_view json, Check check = Check::kConsistent) {
  // Filling at the empty path merges the data at the root, so the JSON has to name mysqld itself.
  // Data that passes gives "(no error)".
  return ErrorOf([&] { Compile(kSchema).Fill({}, ParseJson(json)).Validate(check); });
}

TEST(CueNode, RendersATemplateWithoutChangingIt) {
  const Node compiled = Compile(R"(
    import "strconv"
    options: {name: string, replicas: string, components: [...string], force: *false | bool}
    content: {
      metadata: generateName: "\(options.name)-scale-"
      if options.force {force: true}
      items: [for c in options.components {name: c, replicas: strconv.Atoi(options.replicas)}]
    })");
  const auto render = [&](std::string_view options) {
    // Starts from the same compiled node each time, which lets the later calls show whether an
    // earlier one left anything behind.
    return compiled.Fill({"options"}, ParseJson(options)).Lookup({"content"}).Export();
  };

  EXPECT_EQ(
      render(R"({"name": "db", "replicas": "3", "components": ["a"], "force": true})"),
      ParseJson(
          R"({"metadata": {"generateName": "db-scale-"}, "force": true, "items": [{"name": "a", "replicas": 3}]})"));
  // Neither force nor an item remains from the call before. replicas is missing here, but with no
  // components nothing asks for it.
  EXPECT_EQ(render(R"({"name": "other"})"),
            ParseJson(R"({"metadata": {"generateName": "other-scale-"}, "items": []})"));
  EXPECT_THAT(
      ErrorOf([&] { render(R"({"name": "db", "replicas": "x", "components": ["a"]})"); }),
      StartsWith(R"(content.items.0.replicas: error in call to strconv.Atoi: parsing "x": invalid syntax)"));
  EXPECT_THAT(ErrorOf([&] { render(R"({"name": 1})"); }), HasSubstr("mismatched types string and int"));
}

TEST(CueNode, ReportsEveryProblemWithPathReasonAndPosition) {
  // One pass reports all three problems, one per line. The key log.dirs is quoted in the path
  // because its dot would otherwise look like a step, and the index .1 names the second element.
  EXPECT_EQ(
      ErrorsWith(R"({"mysqld": {"port": 0, "log.dirs": ["a", 1], "typo": 1}})"),
      "mysqld.port: invalid value 0 (out of bound >=1) (line 4:14)\n"
      "mysqld.\"log.dirs\".1: conflicting values string and 1 (mismatched types string and int) (line 7:19)\n"
      "mysqld.typo: field not allowed");
  // & binds tighter than |, so the field has two alternatives: the range and the default 151. 0
  // fails both, and each failure gets its own line with its own position.
  EXPECT_EQ(ErrorsWith(R"({"mysqld": {"max_connections": 0}})"),
            "mysqld.max_connections: 2 errors in empty disjunction:\n"
            "mysqld.max_connections: invalid value 0 (out of bound >=1) (line 3:26)\n"
            "mysqld.max_connections: conflicting values 151 and 0 (line 3:44)");
  // The default repeats a term, and fails as that term does.
  EXPECT_EQ(
      ErrorOf([] { Compile(R"(mode: "ON" | "OFF" | *"ON", mode: "on")").Validate(Check::kConsistent); }),
      "mode: 2 errors in empty disjunction:\n"
      "mode: conflicting values \"ON\" and \"on\" (line 1:7)\n"
      "mode: conflicting values \"OFF\" and \"on\" (line 1:14)");
}

TEST(CueNode, AsksForConcreteValuesOnlyWhenToldTo) {
  // Leaves out port and name, which is no contradiction, so only the concrete check complains. The
  // buffer value is 2^64 - 1, exactly its upper bound.
  constexpr std::string_view kData = R"({"mysqld": {"buffer": 18446744073709551615, "ratio": 2.0}})";
  EXPECT_EQ(ErrorsWith(kData), "(no error)");
  EXPECT_EQ(ErrorsWith(kData, Check::kConcrete),
            "mysqld.port: incomplete value int & >=1 & <=65535 (line 4:8)\n"
            "mysqld.name: field is required but not present (line 8:9)");
  EXPECT_EQ(ErrorsWith(R"({"mysqld": {"port": 1, "name": "a"}})", Check::kConcrete), "(no error)");

  // Conflicts inside definitions pass unless everything is checked. Even then the one in #B goes
  // unreported, because the field b is optional.
  const Node broken = Compile("#A: {a: 1 & 2}, #B: {b?: 1 & 2}");
  EXPECT_EQ(ErrorOf([&] { broken.Validate(); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { broken.Validate(Check::kEverything); }),
            "#A.a: conflicting values 2 and 1 (line 1:13)");
}

TEST(CueNode, KeepsADefinitionClosedWhenFillingIt) {
  // The data goes into the definition itself rather than into mysqld, and the error path still
  // starts at #Server.
  const Node filled = Compile(kSchema).Lookup({"#Server"}).Fill({}, ParseJson(R"({"typo": 1})"));
  EXPECT_EQ(ErrorOf([&] { filled.Validate(); }), "#Server.typo: field not allowed");
}

TEST(CueNode, DescribesFields) {
  const Node root = Compile(kSchema);
  const std::vector<Field> fields = root.Lookup({"mysqld"}).Fields();
  Strings described;
  for (const Field& field : fields) {
    // The presence serves as an index into this text, so the enum's values must stay in this
    // order: 0 for a plain field, 1 for a required one and 2 for an optional one.
    const char mark = " !?"[static_cast<int>(field.presence)];
    described.push_back(fmt::format("{}{}{}", field.label, mark, KindName(field.node.kinds())));
  }
  // Fields come in source order and _internal is left out. ratio is a number rather than a float
  // because its default 0 is an integer.
  EXPECT_THAT(described, ElementsAre("max_connections?int", "port int", "buffer?int", "ratio?number",
                                     "log.dirs?list", "name!string"));

  const std::vector<Attribute> attributes = fields[2].node.attributes();
  ASSERT_EQ(attributes.size(), 2);
  EXPECT_EQ(attributes[0].name + "=" + attributes[0].body, "storeResource=1KB");
  // The parenthesis inside the quotes does not end the attribute.
  EXPECT_EQ(attributes[1].body, R"x(a, "b)")x");

  EXPECT_EQ(root.Fields()[0].label, "#Server");
  // An optional field that was never set is not found, although Fields lists it. Find reports that
  // as an empty result, whereas Lookup throws and names the missing label.
  EXPECT_FALSE(root.Find({"mysqld", "buffer"}));
  EXPECT_EQ(ErrorOf([&] { root.Lookup({"mysqld", "nothing"}); }), "mysqld: field not found: nothing");
}

TEST(CueNode, TellsOperatorsAndElements) {
  const Node root = Compile(
      "plain: {x: {}}, ref: plain, sel: plain.x, and: plain & {}, twice: {}, twice: {}, or: 1 | 2, l: [1, "
      "\"s\", ...bool]");
  std::vector<Operator> operators;
  for (const Field& field : root.Fields()) operators.push_back(field.node.top_operator());
  using enum Operator;
  // Two declarations of twice count as an &, just like the one written out. A plain reference has
  // no operator, but a selection such as plain.x has.
  EXPECT_THAT(operators, ElementsAre(kNone, kNone, kSelector, kAnd, kAnd, kOr, kNone));

  const std::vector<Node> elements = root.Lookup({"l"}).Elements();
  // Only the elements written out count, not the open ...bool.
  ASSERT_EQ(elements.size(), 2);
  EXPECT_EQ(elements[1].kinds(), kString);
}

TEST(CueNode, EndsAWalkOverADefinitionThatContainsItself) {
  // Without an end here, a caller that recurses through Fields would never finish. The inner next
  // has no kind and no fields.
  const Node next = Compile("#List: {next?: #List}").Lookup({"#List"}).Fields().at(0).node;
  EXPECT_EQ(next.kinds(), kNoKind);
  EXPECT_THAT(next.Fields(), IsEmpty());
}

TEST(CueNode, ExportsOneFieldToOpenApiWithWhatItRefersTo) {
  const Node root = Compile(R"(
    import "list"
    #Unused: int
    #Base: {a?: int & !=0, next?: #Base | null}
    #Main: {
      base: #Base
      more?: #Base & {b?: string}
      tags?: [...string] & list.MinItems(1) & list.UniqueItems()
      byName?: [Name=string]: {name: Name}
    }
    #Open: {base?: #Base, [string]: _})");
  const Value document = root.OpenApiOf("#Main", "title", "1");
  const Value& schemas = data::Get(document, {"components", "schemas"});
  const Value& properties = data::Get(schemas, {"Main", "properties"});

  // Main brings in Base because it refers to it. Unused and Open are left out, and the names lose
  // their #.
  EXPECT_EQ(data::GetObject(schemas).size(), 2);
  EXPECT_EQ(data::Get(schemas, {"Base", "properties"}), ParseJson(R"({
    "a": {"type": "integer", "not": {"enum": [0]}},
    "next": {"type": "object", "allOf": [{"$ref": "#/components/schemas/Base"}], "nullable": true}})"));
  // #Base combined with a struct is written out in place, so its field a appears directly under
  // more.
  EXPECT_EQ(data::GetString(properties, {"more", "properties", "a", "type"}), "integer");
  EXPECT_EQ(
      data::Get(properties, {"tags"}),
      ParseJson(R"({"type": "array", "items": {"type": "string"}, "minItems": 1, "uniqueItems": true})"));
  EXPECT_EQ(data::GetString(properties, {"byName", "additionalProperties", "type"}), "object");
  // A pattern that allows anything neither hides the reference nor limits other members.
  EXPECT_EQ(
      data::Get(root.OpenApiOf("#Open", "", ""), {"components", "schemas", "Open"}),
      ParseJson(R"({"type": "object", "properties": {"base": {"$ref": "#/components/schemas/Base"}}})"));
  // An ordinary field can be exported as well as a definition.
  EXPECT_EQ(data::GetString(Compile("plain: {a: int}").OpenApiOf("plain", "", ""),
                            {"components", "schemas", "plain", "type"}),
            "object");
}

}  // namespace
}  // namespace quarx::cue
