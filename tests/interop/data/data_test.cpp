// Holds lib/data against what the real kubectl and helm print.
#include <algorithm>
#include <cmath>
#include <random>

#include "lib/data/jsonpath.h"
#include "lib/data/schema.h"
#include "lib/data/strategic_merge.h"
#include "lib/data/yaml.h"
#include "tests/support/program.h"

namespace quarx::data {
namespace {

// Random values made of the pieces on which quoting, folding and the order of keys turn.
class Generator {
 public:
  explicit Generator(std::string text_start = "") : text_start_(std::move(text_start)) {}

  Array Values(size_t count, int depth = 3) {
    Array values;
    while (values.size() < count) values.push_back(Any(depth));
    return values;
  }

 private:
  size_t Below(size_t bound) { return random_() % bound; }

  std::string Pieces(const Strings& pieces, size_t count) {
    std::string text;
    while (count-- > 0) text += pieces[Below(pieces.size())];
    return text;
  }

  std::string Text() {
    static const Strings kSyntax =
        Split(R"(0 1 9 60 . _ - + : e x 0b # ' " \ ? , [ } & * ! | > % @ ` ~ = --- ... )"
              "y no null .inf 2024-01-02 T03:04:05Z é 😀 \t \r \x01 \u00A0 \u2028 \u2029 \uFEFF",
              " ");
    static const Strings kProse = {"word", "längeres", " ", " ", "it's", ": "};
    static const Strings kLines = {"line", "line", " ", "\n", "\t", "\u2028"};
    switch (Below(5)) {
      case 0: return Pieces(kProse, Below(80));
      case 1: return Pieces(kProse, Below(60)) + Pieces(kSyntax, 1) + Pieces(kProse, Below(3));
      case 2: return text_start_ + Pieces(kLines, Below(7));
      // Up to three pieces joined without a space make texts that look like other types: 0, x and
      // 1 give "0x1". No piece at all gives the empty text.
      default: return Pieces(kSyntax, Below(4));
    }
  }

  Value Any(int depth) {
    // At depth 0 only 0 to 5 come up, which are numbers and texts, so the nesting ends. Each
    // container passes on depth - 1.
    switch (Below(depth > 0 ? 9 : 6)) {
      // Below(30) becomes a double before 10 is subtracted, since an unsigned result would wrap.
      // The exponent runs from -10 to 19: 1500 with -10 gives 1.5e-7.
      case 0: return static_cast<double>(Below(2000)) * std::pow(10.0, static_cast<double>(Below(30)) - 10);
      case 6: return Values(Below(4), depth - 1);
      case 7: return Object{{Text(), Any(depth - 1)}};
      case 8: {
        // Two keys, since the order of more can depend on how they are sorted.
        static const Strings kKeys = {"a", "B", "0", "1", "9", "-", "_", "é", "😀"};
        // Keys made of digits, such as 9 and 10, show whether the order is by number or by
        // character.
        return Object{{Pieces(kKeys, Below(5)), Any(depth - 1)}, {Pieces(kKeys, Below(5)), Any(depth - 1)}};
      }
      default: return boost::json::string(Text());
    }
  }

  // Without a seed the engine starts in the same state each time, so a failing run can be
  // repeated.
  std::minstd_rand random_;
  std::string text_start_;
};

// Texts that were once written so that they read back with characters lost or changed.
const Value kFound = ParseJson(R"({"2024-0null\u2028ed": {"x\u2029": 1}, "texts": [
    "\n\u2029", "two\nlines\n\u2028", "x\n\u2028", "\u2029\n", "ade00\n70955110\u2028", "1:30me\t!nli\u2029\n",
    "202\u2028\n", " xi\u2028\n", "5\u2028\t", "\u00e9\t\u2028", "a\n\u2029 b\n", "\u2028a\nb"]})");

class DataInterop : public ProgramTest {
 protected:
  void SetUp() override {
    REQUIRE_PEER("kubectl");
    REQUIRE_PEER("helm");
    Write("chart/Chart.yaml", "{apiVersion: v2, name: chart, version: 1.0.0}");
  }

  static Value ObjectWith(Value spec) {
    return Object{{"apiVersion", "example.com/v1"},
                  {"kind", "Thing"},
                  {"metadata", Object{{"name", "a"}}},
                  {"spec", spec}};
  }

  // What kubectl prints for an object that it leaves as it is.
  std::string Echo(std::string_view object, std::string_view output) const {
    // With --local kubectl changes the object itself and sends nothing to a server. The output
    // format is added as an argument of its own, because a JSONPath template can have spaces in
    // it, as after range.
    Program program = InHome(PeerPath("kubectl"), "patch --local -f - --type merge -p {} -o", object);
    program.args.emplace_back(output);
    const ProgramResult result = RunProgram(program);
    EXPECT_TRUE(result.ok()) << result.err.substr(0, 500);
    return result.out;
  }

  // Names the first difference; GoogleTest would compute a diff of all the lines.
  static void ExpectSameText(std::string_view ours, std::string_view theirs) {
    // This is the length of the common start. The window begins at most 150 characters before its
    // end, and min keeps the subtraction from wrapping: 1000 gives 850, and 40 gives 0. If one
    // text is the start of the other, the window still shows what follows in the longer one.
    const auto same = static_cast<size_t>(std::ranges::mismatch(ours, theirs).in1 - ours.begin());
    const size_t from = same - std::min<size_t>(same, 150);
    EXPECT_EQ(ours.substr(from, 300), theirs.substr(from, 300));
  }
};

TEST_F(DataInterop, YamlIsWrittenAndReadAsByKubectl) {
  Array values = Generator().Values(3000);
  values.push_back(kFound);
  const std::string json = ToJson(ObjectWith(values));
  const std::string theirs = Echo(json, "yaml");
  ExpectSameText(ToYaml(ParseJson(json)), theirs);
  ExpectSameText(ToJson(ParseYaml(theirs)), json);
}

TEST_F(DataInterop, PlainScalarsGetKubectlsTypes) {
  const std::string yaml = R"(apiVersion: example.com/v1
kind: Thing
metadata: {name: a}
spec:
- [yes, No, oN, ~, nULL, 010, 0o17, 0X1f, -0b11, 1_000, 1__0, _1, +5, 08, 1e3, 1E+3, .5, -.5, 5., 1.0, 1.10]
- [0x, 0x1p2, 1e999, 1e-999, ._5, 9223372036854775807, 1e20, 1:30, 2024-01-02, 2024-01-02T03:04:05Z, +, =]
- {1: a, on: b, 0x10: c, 1.5: d, 1e7: e, twice: 1, twice: 2}
- [!!str 1, !!int '2', !!float 3, !!binary aGk=, !other 4, ! 5]
- [&a {k: 1, l: 1}, &b {k: 2, m: 2}, {<<: [*a, *b], l: 3}, {k: 0, <<: *a}]
)";
  EXPECT_EQ(ToYaml(ParseYaml(yaml)), Echo(yaml, "yaml"));
}

TEST_F(DataInterop, PrettyYamlIsHelms) {
  // helm loses a line feed that begins a text, and cannot read back a tab there.
  const Value values = Object{{"found", kFound}, {"list", Generator("x").Values(1500)}, {"z", "end"}};
  Write("chart/values.yaml", ToYaml(values));
  // toJson puts the YAML on one line as a JSON string, so that its line feeds and indentation pass
  // through the template unchanged.
  Write("chart/templates/out.yaml", "text: {{ toYamlPretty .Values | toJson }}");
  const ProgramResult result = Helm("template chart");
  ASSERT_THAT(result, Succeeds());
  const std::string theirs = GetString(ParseJson(Cut(result.out, "text: ").value().second));
  ExpectSameText(ToYaml(values, kPrettyYaml), theirs + "\n");
  // The values go through ParseYaml as well, which can read JSON, so the numbers on both sides
  // come from the same reader.
  ExpectSameText(ToJson(ParseYaml(theirs)), ToJson(ParseYaml(ToJson(values))));
}

TEST_F(DataInterop, JsonPathIsKubectls) {
  const Value object = ObjectWith(
      ParseYaml("{m: {a.b: <}, z: null, f: 1234567.5, l: [{k: 1, v: a}, {k: 2, t: true}, {k: 3}]}"));
  // One kubectl run covers all the forms, and the "|" between them helps to tell which one
  // differs. The slice [0:3:2] takes elements 0 and 2, whose k is 1 and 3.
  const std::string text =
      R"({.spec.m}|{.spec.z}|{.spec.f}|{.spec.none}|{.spec.m['a\.b']}|{.spec.m.*}|{..k}|{.}|)"
      R"({.spec.l[*]['k','v']}|{.spec.l[-2:]}|{.spec.l[?(@.k>1)].k}|{.spec.l[?(@.v!="b")].k}|)"
      R"({range .spec.l[0:3:2]}{.k}{$.kind}{'\t'}{end}|{.spec.l[?(@.t)]})";
  EXPECT_EQ(JsonPath(text).Render(object), Echo(ToJson(object), "jsonpath=" + text));
}

TEST_F(DataInterop, KubectlAppliesOurStrategicPatchesAsWeDo) {
  const auto deployment = [](std::string_view finalizers, std::string_view strategy, std::string_view pod) {
    return ParseYaml(
        fmt::format("{{apiVersion: apps/v1, kind: Deployment, metadata: {{name: a, finalizers: {}}}, "
                    "spec: {{strategy: {}, template: {{spec: {}}}}}}}",
                    finalizers, strategy, pod));
  };
  // In a three-way merge, what original has and modified lacks is removed, and what only live has
  // stays. So the finalizer a goes, c comes and x stays; container b goes and sidecar stays.
  const Value original = deployment("[a, b]", "{}", R"({volumes: [{name: v}], containers: [
      {name: a, args: [x], env: [{name: A}, {name: B}], ports: [{containerPort: 53}]}, {name: b}]})");
  // Recreate cannot stand beside rollingUpdate, and a volume has one source, so the patch has to
  // take out live's rollingUpdate and emptyDir as well as add the new fields. The two ports share
  // 53, the key by which Kubernetes merges ports.
  const Value modified = deployment("[c, b]", "{type: Recreate}",
                                    R"({volumes: [{name: v, secret: {secretName: s}}], containers: [
      {name: a, env: [{name: C}, {name: B, value: b}], volumeMounts: [{mountPath: /v, name: v}],
       ports: [{containerPort: 53}, {containerPort: 53, protocol: UDP}]}]})");
  const Value live = deployment("[x, b, a]", "{type: RollingUpdate, rollingUpdate: {maxSurge: 1}}",
                                R"({volumes: [{name: v, emptyDir: {}}], containers: [{name: sidecar},
      {name: a, args: [x], tty: true, env: [{name: A}, {name: B}], volumeMounts: [{mountPath: /x, name: x}],
       ports: [{containerPort: 53, protocol: TCP}]}, {name: b}]})");
  const Value patch = CreateThreeWayPatch(original, modified, live);
  Write("patch.json", ToJson(patch));
  // The patch comes from a file because standard input already carries live. Without --type,
  // kubectl takes it as a strategic patch.
  const ProgramResult result = Kubectl("patch --local -f - --patch-file patch.json -o yaml", ToJson(live));
  ASSERT_THAT(result, Succeeds());
  EXPECT_EQ(ToYaml(ApplyStrategicPatch(live, patch)), result.out);
}

TEST_F(DataInterop, SchemaViolationsAreWordedAsByHelm) {
  const Value cases = ParseYaml(R"(
    - [{type: [string, 'null']}, 1.5]
    - [{type: string, enum: [a]}, 1]
    - [{enum: [a, 1, null, {a: <}], const: 4, not: {}}, 2]
    - [{minimum: 1.5, multipleOf: 0.3, exclusiveMinimum: 5}, 1]
    - [{maximum: 1000000, exclusiveMaximum: true}, 2000000]
    - [{maximum: 12345678901.5}, 1e11]
    - [{minLength: 3, pattern: ^x, format: email}, éé]
    - [{items: {format: uri, maxLength: 3}}, [a/b, 'a:bc']]
    - [{minItems: 5, uniqueItems: true, items: [{}], additionalItems: false, contains: {type: string}}, [1, 2, 1, 1]]
    - [{maxItems: 0}, [1]]
    - [{minProperties: 3, required: [z], additionalProperties: false, propertyNames: {maxLength: 1}}, {a: 1, bb: 2}]
    - [{maxProperties: 1, dependencies: {a: [q], b: {required: [c]}}}, {a: 1, b: 2}]
    - [{patternProperties: {^a: {type: string}}, additionalProperties: {const: 2}}, {a: 1, b: 1}]
    - [{anyOf: [{type: string}, {required: [x]}, {properties: {a: {type: string}, b: {}}}]}, {a: 1, b: 1}]
    - [{oneOf: [{type: string}, {minimum: 3}]}, 1]
    - [{oneOf: [{}, {}], allOf: [{type: string}]}, 1]
    - [{if: {}, then: {type: string}}, 1]
    - [{if: false, else: false}, 1])");
  // The values below have no top, so the root of the schema is violated too.
  Value schema = ParseYaml("required: [top]");
  Value values;
  for (size_t i = 0; i < cases.as_array().size(); ++i) {
    // Each pair gets a property of its own, p0, p1 and so on, so one run of helm checks them all
    // and their violations stay apart.
    const std::string key = fmt::format("p{}", i);
    Set(schema, {"properties", key}, cases.at(i).at(0));
    Set(values, {key}, cases.at(i).at(1));
  }
  Write("chart/values.schema.json", ToJson(schema));
  Write("chart/values.yaml", ToYaml(values));
  // helm checks the values before it renders, so this command is meant to fail. Its violations are
  // the lines that begin with "- ".
  Strings theirs = SplitLines(Helm("template chart").err);
  std::erase_if(theirs, [](const std::string& line) { return !line.starts_with("- "); });
  Strings ours;
  for (const Violation& violation : Schema(schema).Validate(values)) ours.push_back("- " + violation.message);
  // The order of the violations is not compared, but sorting keeps duplicates, so their number is.
  std::ranges::sort(ours);
  std::ranges::sort(theirs);
  EXPECT_EQ(Join(ours, "\n"), Join(theirs, "\n"));
}

}  // namespace
}  // namespace quarx::data
