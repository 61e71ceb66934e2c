/*
 * Builds small Helm charts in memory and checks how their schemas steer values, validation,
 * rendering and command-line flags. InfoOf makes a chart db with a sub-chart common, and the
 * ChartInfo it returns goes into BuildHelmValues, ValidateValues, GetManifests or AddCreateFlags.
 * For flags the order matters: AddCreateFlags defines them and returns the property paths, the
 * command parses its arguments, and GetValuesFromFlags turns flags and paths back into an object.
 */
#include "src/cluster/chart_info.h"

#include "lib/data/yaml.h"
#include "lib/helm/loader.h"
#include "src/cluster/chart_flags.h"
#include "tests/support/matchers.h"

namespace quarx::cluster {
namespace {

using data::ParseYaml;

// Takes the properties as YAML and wraps them into the JSON text of a schema.
std::string Schema(std::string_view properties) {
  return data::ToJson({{"properties", ParseYaml(properties)}});
}
Object Values(std::string_view yaml) { return data::GetObject(ParseYaml(yaml)); }

// An empty schema is left out.
ChartInfo InfoOf(std::string schema, std::string sub_schema = "", std::string_view alias = "") {
  std::vector<helm::File> files = {
      {"Chart.yaml", fmt::format("{{apiVersion: v2, name: db, version: 1.0.0, "
                                 "dependencies: [{{name: common, version: 1.0.0, alias: '{}'}}]}}",
                                 alias)},
      {"values.schema.json", std::move(schema)},
      {"templates/a.yaml", "{kind: ConfigMap, minor: {{ .Capabilities.KubeVersion.Minor }} }"},
      {"charts/common/Chart.yaml", "{apiVersion: v2, name: common, version: 1.0.0}"},
      {"charts/common/values.schema.json", std::move(sub_schema)},
  };
  // Only the two schemas can be empty, as the other files have fixed text. This has to happen
  // before the list is moved into the loader.
  std::erase_if(files, [](const helm::File& file) { return file.data.empty(); });
  return BuildChartInfo(helm::LoadChartFiles(std::move(files)));
}

// A value whose name the sub-chart's schema has moves under the sub-chart's key and joins what is
// already there, so extra keeps own and gains policy. The alias is that key if there is one,
// otherwise the name common. Values the sub-schema does not know, such as size, stay at the top.
TEST(ChartInfo, PutsTheSubChartsValuesUnderItsAliasOrName) {
  const Object values = Values("{policy: Keep, size: 1, extra: {own: true}}");
  EXPECT_EQ(BuildHelmValues(InfoOf("{}", Schema("policy: {}"), "extra"), values),
            Values("{size: 1, extra: {own: true, policy: Keep}}"));
  EXPECT_EQ(BuildHelmValues(InfoOf("{}", Schema("policy: {}")), values),
            Values("{size: 1, extra: {own: true}, common: {policy: Keep}}"));
  // Without a schema of the chart's own, that of the sub-chart does not count.
  EXPECT_EQ(BuildHelmValues(InfoOf("", Schema("policy: {}")), values), values);
}

TEST(ChartInfo, ReadsTheSchemasAsHelmDoesUpToTheEndOfTheirFirstValue) {
  // What follows the first JSON value is not even valid JSON, yet both schemas load and are
  // enforced.
  const ChartInfo info =
      InfoOf(Schema("replicas: {maximum: 5}") + " {}x", Schema("policy: {enum: [Keep]}") + "x");
  EXPECT_EQ(ErrorOf([&] { ValidateValues(info, Values("{replicas: 6, policy: Keep}")); }),
            "validation failure list:\nreplicas should be less than or equal to 5");
  EXPECT_EQ(ErrorOf([&] { ValidateValues(info, Values("{replicas: 5, policy: Drop}")); }),
            "validation failure list:\npolicy should be one of [Keep]");
}

// The first schema is cut-off JSON, the second is valid JSON but not an object. Even the fault in
// common is reported under the engine's name db.
TEST(ChartInfo, BlamesTheChartForABadSchemaOfItsOwnOrOfItsSubChart) {
  EXPECT_THAT(ErrorOf([] { InfoOf("{"); }), StartsWith("failed to build schema for engine db: "));
  EXPECT_THAT(ErrorOf([] { InfoOf("{}", "[]"); }), StartsWith("failed to build schema for engine db: "));
}

TEST(ChartInfo, ValidatesAgainstTheSchemaAndThenTheSubSchema) {
  const ChartInfo info = InfoOf(Schema("replicas: {maximum: 5}"), Schema("policy: {enum: [Keep]}"));
  const auto check = [&](std::string_view yaml) {
    return ErrorOf([&] { ValidateValues(info, Values(yaml)); });
  };
  EXPECT_EQ(check("{replicas: 5, policy: Keep, other: 1}"), "(no error)");
  // Both values are wrong, but the sub-schema has its turn only after the chart's own schema has
  // passed, so policy is not mentioned.
  EXPECT_EQ(check("{replicas: 6, policy: Drop}"),
            "validation failure list:\nreplicas should be less than or equal to 5");
  EXPECT_EQ(check("{replicas: 5, policy: Drop}"), "validation failure list:\npolicy should be one of [Keep]");
}

// The minor version is taken out of a vendor's version string: v1.27.3-eks-1 renders as 27. A text
// that is no version is an error, not a default.
TEST(ChartInfo, RendersForTheServersVersion) {
  const auto render = [](std::string version) {
    return GetManifests(InfoOf("").chart, {"ns", "c1", version}, {});
  };
  EXPECT_THAT(render("v1.27.3-eks-1"), ElementsAre(HasSubstr("minor: 27")));
  EXPECT_THROW(render("newest"), Error);
}

TEST(ChartFlags, GiveEveryValueUnderThePathOfItsProperty) {
  const ChartInfo info = InfoOf(Schema(R"(
      fixedPodIPEnabled: {type: boolean}
      storage_class: {}
      cpu: {type: number, default: 0.5}
      TLS: {type: object, properties: {minVersion: {type: integer, default: 2}}}
      ports: {type: array, items: {type: integer}}
      hosts: {type: array, items: {type: string}})"),
                                Schema("{cpu: {type: string}, policy: {default: Keep}}"));
  cli::Command command({});
  // The paths are needed because a flag's name cannot be turned back reliably:
  // fixed-pod-ip-enabled does not tell that IP is in capitals. Where both schemas have a property,
  // as with cpu, the chart's own counts, hence the number 0.5.
  const PropertyPaths paths = AddCreateFlags(command, cli::Command({}), info, "db");
  // Flags from outside the schemas have no path, so their names are put into camel case: dry-run
  // becomes dryRun.
  command.flags().String("dry-run", command.Own<std::string>("none"), "");
  command.flags().StringSlice("node-labels", command.Own<Strings>(), "");

  command.Parse({"--fixed-pod-ip-enabled", "--ports=1,2", "--hosts=a,b", "--node-labels=x"});
  // An array of integers is split at the commas, while an array of strings keeps a,b as one
  // element.
  EXPECT_EQ(GetValuesFromFlags(command.flags(), paths), Values(R"(
      {fixedPodIPEnabled: true, storage_class: "", cpu: 0.5, TLS: {minVersion: 2}, ports: [1, 2], hosts: ["a,b"],
       policy: Keep, dryRun: none, nodeLabels: ""})"));
}

TEST(ChartFlags, TakeTheDefaultsOfTheirOwnType) {
  // A default applies if its engine and property match and its text fits the property's type. So 3
  // is taken for replicas, many is no integer and leaves shards at the schema's 2, and the entries
  // for absent and for the engine other change nothing.
  constexpr EngineDefault kDefaults[] = {
      {"db", "replicas", "3"}, {"db", "shards", "many"}, {"db", "absent", "1"}, {"other", "replicas", "5"}};
  cli::Command command({});
  const PropertyPaths paths = AddCreateFlags(
      command, cli::Command({}),
      InfoOf(Schema("{replicas: {type: integer}, shards: {type: integer, default: 2}}")), "db", kDefaults);
  EXPECT_EQ(command.FindFlag("replicas")->default_text(), "3");
  EXPECT_EQ(GetValuesFromFlags(command.flags(), paths), Values("{replicas: 3, shards: 2}"));
}

}  // namespace
}  // namespace quarx::cluster
