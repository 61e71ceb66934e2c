// The helpers that only compute: names, selectors, scheduling and the check of immutable parameters.
#include "lib/data/yaml.h"
#include "src/util/errors.h"
#include "src/util/immutable_parameters.h"
#include "src/util/names.h"
#include "src/util/scheduling.h"
#include "src/util/selectors.h"
#include "tests/support/cluster.h"

namespace quarx::util {
namespace {

TEST(Names, AreRespelled) {
  // A hyphen goes before a capital that follows a small letter, and a run of capitals stays one
  // word up to the capital that starts the next: APIPort gives api-port. Outer spaces go and a run
  // of underscores becomes one hyphen, but an underscore at the end stays. A capital after a digit
  // starts no word, so s3Path gives s3path.
  const StringMap kebab = {
      {"replicaCount", "replica-count"}, {"APIPort", "api-port"}, {"tls.certFile", "tls.cert-file"},
      {" a__b c_ ", "a-b-c_"},           {"sizeG", "size-g"},     {"s3Path", "s3path"}};
  for (const auto& [name, expected] : kebab) EXPECT_EQ(KebabCase(name), expected);
  const StringMap camel = {
      {"raft-group", "raftGroup"}, {"HA_Cluster", "haCluster"}, {"semiSync", "semiSync"}};
  for (const auto& [name, expected] : camel) EXPECT_EQ(LowerCamelCase(name), expected);
  // Underscores turn into hyphens in the account's name only; the one in c_1 stays.
  EXPECT_EQ(GenerateAccountSecretName("c_1", "mysql", "root_admin"), "c_1-mysql-account-root-admin");
  // An empty last part is left out together with its hyphen.
  EXPECT_EQ(GenerateComponentHeadlessServiceName("c", "mysql", ""), "c-mysql-headless");
}

TEST(Names, APatternIsAnExpressionOnlyWithMetaCharacters) {
  // The pattern 8.0 is no prefix of mysql-8.0; it matches because its dot makes it an expression,
  // which may be found anywhere in the text.
  for (const char* pattern : {"", "mysql", R"(^mysql-\d+)", "8.0"}) {
    EXPECT_TRUE(PrefixOrRegexMatched("mysql-8.0", pattern)) << pattern;
  }
  // Without meta characters only a prefix counts, so sql fails although the text contains it. An
  // expression that does not compile, such as mysql-[, matches nothing and throws nothing.
  for (const char* pattern : {"sql", "sql-8", "mysql-[", "^sql"}) {
    EXPECT_FALSE(PrefixOrRegexMatched("mysql-8.0", pattern)) << pattern;
  }
}

TEST(Selectors, AreJoined) {
  EXPECT_EQ(BuildLabelSelectorByNames("a=b", {"c1", "c2"}), "a=b,app.kubernetes.io/instance in (c1,c2)");
  EXPECT_EQ(BuildLabelSelectors("", "k", {"v"}), "k in (v)");
  // An empty list of values adds no condition, rather than one that no object could meet.
  EXPECT_EQ(BuildLabelSelectors("a=b", "k", {}), "a=b");
  // The order is that of the joined pairs, not of the keys: a.b=2 comes before a=1 because a dot
  // sorts before an equals sign.
  EXPECT_EQ(CombineLabels({{"a", "1"}, {"a.b", "2"}}), "a.b=2,a=1");
}

TEST(Scheduling, ParsesTolerations) {
  // A comma separates the items, a colon precedes the effect, and a key without a value gets the
  // operator Exists. Key and effect may each be empty, but the colon has to be there.
  EXPECT_EQ(
      Value(BuildTolerations({"dev=true:NoSchedule,gpu:", ":NoExecute"})),
      data::ParseYaml(
          "[{key: dev, operator: Equal, value: 'true', effect: NoSchedule},"
          " {key: gpu, operator: Exists, effect: ''}, {key: '', operator: Exists, effect: NoExecute}]"));
  // Each bad item follows the valid "ok:", so the message must name the bad one alone. The empty
  // item comes from the comma at the end of "ok:,".
  for (const std::string item : {"a=b=c:NoSchedule", "a=b", "a:b:c", ""}) {
    EXPECT_EQ(ErrorOf([&] { BuildTolerations({"ok:," + item}); }), "invalid toleration " + item);
  }
}

TEST(Scheduling, ThePolicyFollowsModeAndTenancy) {
  SchedulingOptions options{.tenancy = "DedicatedNode", .pod_anti_affinity = "Required"};
  // Without a topology key no policy is built, even with a dedicated node asked for.
  EXPECT_FALSE(BuildSchedulingPolicy(options, "c", "db"));
  // One key now gives both a required anti-affinity term and a spread constraint that forbids
  // scheduling. DedicatedNode adds the hostname term, whose labels keep pods of the same component
  // of c apart.
  options.topology_keys = {"zone"};
  EXPECT_THAT(data::Encode(*BuildSchedulingPolicy(options, "c", "db")), Holds(R"(
    affinity:
      podAntiAffinity:
        requiredDuringSchedulingIgnoredDuringExecution:
        - topologyKey: zone
        - topologyKey: kubernetes.io/hostname
          labelSelector: {matchLabels: {app.kubernetes.io/instance: c, apps.dorvane.io/component-name: db}}
    topologySpreadConstraints: [{maxSkew: 1, topologyKey: zone, whenUnsatisfiable: DoNotSchedule}])"));

  // The assignment replaces the whole struct, so tenancy and anti-affinity are back at their
  // defaults. The key then only expresses a preference of weight 100, and the constraint lets pods
  // be scheduled anyway.
  options = {.topology_keys = {"zone"}, .node_labels = {{"disk", "ssd"}}};
  EXPECT_THAT(data::Encode(*BuildSchedulingPolicy(options, "c", "db")), Holds(R"(
    nodeSelector: {disk: ssd}
    affinity:
      podAntiAffinity:
        requiredDuringSchedulingIgnoredDuringExecution: null
        preferredDuringSchedulingIgnoredDuringExecution: [{weight: 100, podAffinityTerm: {topologyKey: zone}}]
    topologySpreadConstraints: [{whenUnsatisfiable: ScheduleAnyway}])"));

  // The comma splits the value into two values of one expression, so either zone satisfies it.
  EXPECT_THAT(data::Encode(*BuildNodeAffinity({{"zone", "a,b"}})), Holds(R"(
    preferredDuringSchedulingIgnoredDuringExecution:
    - {weight: 100, preference: {matchExpressions: [{key: zone, operator: In, values: [a, b]}]}})"));
}

TEST(ImmutableParameters, TheFirstDefinitionOfTheFileDecides) {
  // Both documents describe my.cnf: the first makes a and b immutable, the second c.
  const auto definitions = data::DecodeEach<parameters::v1alpha1::ParametersDefinition>(
      data::ParseYamlDocuments("spec: {fileName: my.cnf, immutableParameters: [b, a]}\n---\nspec: {fileName: "
                               "my.cnf, immutableParameters: [c]}"));
  const auto change = [&](const std::string& file, std::string_view parameters) {
    const auto in_file = data::Decode<parameters::v1alpha1::ParametersInFile>(data::ParseYaml(parameters));
    return ErrorOf([&] { ValidateParametersModified({{"template", {{file, in_file}}}}, definitions); });
  };
  // Setting b to null counts as a change too. The names come out as a, b although the definition
  // lists b first, and c passes because the second definition is not consulted.
  EXPECT_EQ(change("my.cnf", "parameters: {a: x, b: null, c: x}"),
            "parameter[[a b]] is immutable, cannot be modified!");
  EXPECT_EQ(change("my.cnf", "parameters: {c: x}"), "(no error)");
  // A file that no definition names has no immutable parameters.
  EXPECT_EQ(change("other.cnf", "parameters: {a: x}"), "(no error)");
}

TEST(Errors, ATypeSurvivesWrapButNotWrapError) {
  const Error fatal = NewError(ErrorType::kFatal, " two of them\n");
  EXPECT_TRUE(IsTargetError(fatal.Wrap("look"), ErrorType::kFatal));
  EXPECT_FALSE(IsTargetError(fatal, ErrorType::kSkipPreflight));
  // Only the text of the cause goes in, trimmed and in brackets, so its type cannot be found
  // afterwards; Wrap keeps it.
  const Error quoted = WrapError(fatal, "failed to load [{}]", "x");
  EXPECT_EQ(quoted.message(), "failed to load [x]: [two of them]");
  EXPECT_FALSE(IsTargetError(quoted, ErrorType::kFatal));
}

}  // namespace
}  // namespace quarx::util
