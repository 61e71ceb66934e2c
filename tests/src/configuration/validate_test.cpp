/*
 * Pins the path of a parameter from text to a checked configuration file. Units turn sizes and
 * durations into counts of a base, ConvertToSchemaTypes applies them along with the other field
 * types of a CUE schema, and validation checks a whole file against CUE or a JSON schema. The
 * merge test at the end joins these steps: it applies updates to several files, then validates the
 * ones it rewrote.
 */
#include "src/configuration/validate.h"

#include "src/configuration/cue_types.h"
#include "src/configuration/merge.h"
#include "src/configuration/units.h"
#include "tests/src/configuration/fixtures.h"

namespace quarx::configuration {
namespace {

TEST(Units, AValueBecomesACountOfTheBase) {
  // Letter case does not matter and units are powers of 1024: 2 GB is 2048 times 1 MB. A number
  // without a unit already counts the base, so 512 and -1 come back as they are.
  EXPECT_EQ(ParseStorage("2gB", "1MB"), 2048);
  EXPECT_EQ(ParseStorage("512", "1MB"), 512);
  EXPECT_EQ(ParseStorage("-1", "8KB"), -1);
  // Division drops the remainder: 1536K is one and a half times 1M.
  EXPECT_EQ(ParseStorage("1536K", "1M"), 1);
  // A base without a leading number does not divide, so the result is in bytes.
  EXPECT_EQ(ParseStorage("1K", "MB"), 1024);
  EXPECT_EQ(ParseTimeDuration("2M", "1s"), 120);
  // With an empty base the result is in milliseconds: 2 * 60 * 1000.
  EXPECT_EQ(ParseTimeDuration("2min", ""), 120'000);
}

TEST(Units, MalformedAndOverflowingValuesAreRefused) {
  EXPECT_EQ(ErrorOf([] { ParseStorage("", "1MB"); }), "failed to parse storage type[]");
  EXPECT_EQ(ErrorOf([] { ParseStorage("1.5GB", "1MB"); }), "failed to parse storage value[1.5GB]");
  // 16 EB is 2^64 bytes, more than 64 bits hold, so the value is refused before it is divided by
  // the base.
  EXPECT_EQ(ErrorOf([] { ParseStorage("16EB", "1MB"); }), "failed to parse storage value[16EB]");
  EXPECT_EQ(ErrorOf([] { ParseTimeDuration("-s", ""); }), "failed to parse time duration type[-s]");
  // This many days is about 8.6e19 milliseconds, beyond the signed 64-bit limit of about 9.2e18.
  EXPECT_EQ(ErrorOf([] { ParseTimeDuration("999999999999d", ""); }),
            "failed to parse time duration value[999999999999d]");
}

TEST(CueTypes, TextsTakeTheTypesOfTheirFields) {
  // #Node contains itself, so the conversion has to follow the data and not expand the schema in
  // full.
  const cue::Node schema = cue::Compile(R"(
#Node: {left?: #Node, right?: #Node, weight?: number}
#Parameters: {
	size?:    int @storeResource(1KB)
	wait?:    int @timeDurationResource(1s)
	memory?:  int @k8sResource()
	cpu?:     int @k8sResource()
	fast:     bool | *false
	mode?:    "on" | "off"
	note?:    string
	unset?:   int
	either?:  int | string
	pool?: {size?: int}
	tree?: #Node
})");
  // Fields are found by name below keys that the schema lacks, as in "s" and "list". "1M" counted
  // in 1KB gives 1024, and 500m of cpu rounds up to 1. An empty text for an int removes the key, a
  // union such as `either` leaves the text alone, and a quote without its partner is not trimmed.
  Value parameters =
      data::ParseJson(R"({"s": {"size": "1M", "wait": "'1h'"}, "memory": "1Gi", "cpu": "500m", "fast": "T",
      "mode": "'on'", "note": "'half", "unset": "", "either": "1", "pool": {"size": "7"}, "other": "1",
      "tree": {"left": {"weight": "0.5"}}, "list": [{"fast": "0"}, "1"]})");
  ConvertToSchemaTypes(parameters, schema, Quotes::kTrim);
  EXPECT_EQ(
      parameters,
      data::ParseJson(R"({"s": {"size": 1024, "wait": 3600}, "memory": 1073741824, "cpu": 1, "fast": true,
      "mode": "on", "note": "'half", "either": "1", "pool": {"size": 7}, "other": "1",
      "tree": {"left": {"weight": 0.5}}, "list": [{"fast": false}, "1"]})"));
}

TEST(Validate, AFileIsCheckedAgainstTheCueSchema) {
  constexpr char kSections[] = "#P: {port?: int & <=9, big?: uint64, name: string, ...}\n[Section=_]: #P";
  constexpr char kFlat[] = "#P: {port?: int & <=9}\nconfiguration: #P & {}";
  // "log.size" is a field name with a dot in it, next to a field `log`, while tls.v is a real
  // nested field. Both spellings look alike in the file, so the schema has to decide which is
  // meant.
  constexpr char kDotted[] = R"(#P: {log?: string, "log.size"?: int & <=9, tls?: {v?: string}}, [_]: #P)";
  // Each case gives schema, format, content and a part of the expected message. The quoted port
  // shows how formats differ: properties strips the quotes and 9 passes, while ini and props-ultra
  // keep them and the text is no int. kFlat is closed and refuses unknown keys; kSections is
  // opened by `...`.
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {kDotted, "ini", "[a]\nlog.size=9\ntls.v=1\n[b]\nlog=on\nlog.size=9", "(no error)"},
      {kDotted, "ini", "[a]\nlog.size=10", "invalid value 10"},
      {"ratio?: float & <=2", "yaml", "ratio: 2", "(no error)"},
      {"ratio?: float", "json", R"({"ratio": 10000000000000000000})", "(no error)"},
      {kSections, "ini", "[a]\nport=9\nbig=18446744073709551615", "(no error)"},
      {kSections, "ini", "[a]\nport=10",
       "failed to render cue template configure: [a.port: invalid value 10"},
      {kSections, "ini", "[a]\nport='9'", "failed to parse field port: ["},
      {kSections, "ini", "bare", "failed to load configuration [bare]: [ini: "},
      {kFlat, "properties", "port='9'", "(no error)"},
      {kFlat, "props-ultra", "port='9'", "failed to parse field port"},
      {kFlat, "redis", "unknown 1", "not allowed"},
  };
  for (const auto& [schema, format, content, message] : cases) {
    EXPECT_THAT(ErrorOf([&] { ValidateConfigWithCue(schema, format, content); }), HasSubstr(message))
        << content;
  }
}

TEST(Validate, CueGoesBeforeTheJsonSchemaAndWithoutEitherAnythingPasses) {
  const auto validate = [](const std::string& schema, std::string_view content) {
    const ParametersDefinition definition = Definition("parametersSchema: {" + schema + "}");
    const FileFormatConfig format = {.format = "yaml"};
    return ErrorOf([&] { ValidateConfig(content, &definition, &format); });
  };
  const std::string json_schema = "schemaInJSON: {required: [b], properties: {a: {maximum: 1}}}";
  EXPECT_THAT(
      validate(json_schema, "a: 2"),
      testing::AllOf(StartsWith("failed to schema validate for config file: [validation failure list:\n"),
                     HasSubstr("\na in body should be less"), HasSubstr("b in body is required")));
  // The JSON schema alone would refuse this content twice, so passing shows that it is not
  // consulted once there is CUE.
  EXPECT_EQ(validate(json_schema + ", cue: 'a: 2'", "a: 2"), "(no error)");
  // Without a schema the content is not even parsed: "{" is broken YAML.
  EXPECT_EQ(validate("", "{"), "(no error)");
}

TEST(Merge, OnlyChangedFilesAreRewrittenAndValidated) {
  // app.yaml holds x: 1, which its own schema refuses. It would fail the merge if it were
  // validated.
  const ParametersDefinitions definitions = {
      Definition(
          "fileName: my.cnf, immutableParameters: [id], parametersSchema: {cue: 'mysqld: a?: int & <5'}"),
      Definition("fileName: app.yaml, immutableParameters: [id], parametersSchema: {cue: 'x: 0'}")};
  const StringMap base = {{"my.cnf", "[mysqld]\nid = 1"}, {"app.yaml", "x:   1"}, {"notes.txt", ""}};
  const auto merge = [&](const Map<ParameterMap>& updates) {
    return MergeAndValidateConfigs(base, updates, definitions, Descriptions());
  };

  // id is immutable, so its updates are dropped. That leaves app.yaml without a change, and it
  // keeps its three spaces, while my.cnf is written anew with its keys sorted and the blanks
  // around = gone.
  EXPECT_EQ(merge({{"my.cnf", {{"a", "4"}, {"id", "2"}}}, {"app.yaml", {{"id", 2}}}}),
            (StringMap{{"my.cnf", "[mysqld]\na=4\nid=1\n"}, {"app.yaml", "x:   1"}, {"notes.txt", ""}}));
  EXPECT_THAT(ErrorOf([&] {
                merge({{"my.cnf", {{"a", "5"}}}});
              }),
              StartsWith("failed to validate updated config: ["));
  EXPECT_THAT(ErrorOf([&] {
                merge({{"my.cnf", {{"a", Array()}}}});
              }),
              StartsWith("failed to generate config file: ["));
  // A file without a definition passes through untouched, but an update to it is an error.
  EXPECT_EQ(ErrorOf([&] {
              merge({{"notes.txt", {{"a", "5"}}}});
            }),
            "not support the config updated: notes.txt");
}

}  // namespace
}  // namespace quarx::configuration
