// The built-in charts in every mode: beside the real helm, and against the record of a Cluster.

#include <algorithm>

#include "lib/data/yaml.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/cluster/chart_flags.h"
#include "src/cluster/registry.h"
#include "src/util/names.h"
#include "tests/support/cluster.h"

namespace quarx::cluster {
namespace {

// A mode is tried in both programs: FlagsOf turns the settings into flags of quarx, and helm gets
// them in one --set, joined by commas. A value can therefore have no blank, comma or "=" in it.
struct Mode {
  // "path.to.property=value", separated by blanks.
  std::string settings;
  // "name:definition*replicas" of each component, then the same of each sharding with "*shards" added.
  std::string layout;
};

struct BuiltIn {
  std::string type;
  // With the two of the library chart.
  size_t flags;
  // Between them the modes must give every flag a chance to change the result, so a flag that
  // matters only beside another setting needs a mode with that setting.
  std::vector<Mode> modes;
};

// GoogleTest finds this by argument-dependent lookup and names the chart in its messages, where it
// would otherwise print the bytes of the struct.
void PrintTo(const BuiltIn& chart, std::ostream* out) { *out << chart.type; }

// Empty settings stand for the chart's defaults. A layout such as "shard:*3*2" has nothing between
// the colon and the star, as the definition in the rendered cluster is empty there.
const BuiltIn kCharts[] = {
    {"corvel-mysql",
     22,
     {{"", "mysql:corvel-mysql*1"},
      {"mode=raftGroup proxyEnabled=true",
       "mysql:corvel-mysql*3 vtcontroller:corvel-mysql*1 vtgate:corvel-mysql*2 etcd:etcd-3*3"},
      {"proxyEnabled=true etcd.mode=serviceRef etcd.serviceRef.cluster.name=e",
       "mysql:corvel-mysql*1 vtcontroller:corvel-mysql*1 vtgate:corvel-mysql*1"},
      {"proxyEnabled=true etcd.mode=serviceRef etcd.serviceRef.serviceDescriptor=d mode=raftGroup replicas=5",
       "mysql:corvel-mysql*5 vtcontroller:corvel-mysql*1 vtgate:corvel-mysql*2"}}},
    {"etcd",
     12,
     {{"", "etcd:etcd-3*3"},
      {"tlsEnable=true clientService.type=NodePort clientService.nodePort=30079", "etcd:etcd-3*3"}}},
    {"kafka",
     30,
     {{"", "kafka-combine:kafka-combine*1 kafka-exporter:kafka-exporter*1"},
      {"replicas=3 monitorEnable=false saslEnable=true fixedPodIPEnabled=true storageEnable=true",
       "kafka-combine:kafka-combine*3"},
      {"mode=separated brokerReplicas=4 storageEnable=true nodePortEnabled=true saslScramEnable=true "
       "sasl.adminSecretName=s",
       "kafka-controller:kafka-controller*1 kafka-broker:kafka-broker*4 kafka-exporter:kafka-exporter*1"}}},
    {"mongodb",
     10,
     {{"", "mongodb:mongodb*1"},
      {"mode=replicaset hostnetwork=disabled", "mongodb:mongodb*3"},
      {"mode=sharding replicas=3 shards=2 storageClassName=fast", "config-server:*3 mongos:*2 shard:*3*2"}}},
    {"mysql",
     14,
     {{"", "mysql:mysql-8.0*1"},
      {"topology=semisync-proxysql version=5.7.44 replicas=2", "mysql:mysql-5.7*2 proxysql:*1"},
      {"topology=orc orchestrator.clusterName=o", "mysql:*1"},
      {"topology=orc-proxysql orchestrator.serviceDescriptor=d", "mysql:*1 proxysql:*1"}}},
    {"postgresql",
     8,
     {{"", "postgresql:postgresql-15*1"}, {"version=16.4.0 replicas=3", "postgresql:postgresql-16*3"}}},
    {"qdrant", 8, {{"", "qdrant:qdrant*1"}}},
    {"rabbitmq", 9, {{"", "rabbitmq:rabbitmq*1"}, {"mode=clustermode", "rabbitmq:rabbitmq*3"}}},
    {"redis",
     28,
     {{"", "redis:redis-7*1 redis-sentinel:redis-sentinel-7*3"},
      {"mode=standalone", "redis:redis-7*1"},
      {"replicas=2 twemproxy.enabled=true nodePortEnabled=true customSecretName=s "
       "sentinel.customSecretName=t",
       "redis:redis-7*2 redis-sentinel:redis-sentinel-7*3 redis-twemproxy:redis-twemproxy-0.5*2"},
      {"mode=cluster replicas=2 nodePortEnabled=true redisCluster.shardingDef=d",
       "shard:redis-cluster-7*2*3"}}},
};

Strings FlagsOf(const Mode& mode) {
  Strings flags;
  for (const std::string& setting : SplitWords(mode.settings)) {
    const Strings sides = Split(setting, "=");
    // The name is put in kebab case, so "proxyEnabled=true" becomes "--proxy-enabled=true".
    flags.push_back(fmt::format("--{}={}", util::KebabCase(sides[0]), sides[1]));
  }
  return flags;
}

std::string LayoutOf(const apps::v1::ClusterSpec& spec) {
  Strings parts;
  for (const auto& component : spec.componentSpecs) {
    parts.push_back(fmt::format("{}:{}*{}", component.name, component.componentDef, component.replicas));
  }
  // The names are bound by position and must match the type's four fields in order. Three shards
  // of two replicas give "shard:redis-cluster-7*2*3".
  for (const auto& [name, definition, component, shards] : spec.shardings) {
    parts.push_back(fmt::format("{}:{}*{}*{}", name, component.componentDef, component.replicas, shards));
  }
  return Join(parts, " ");
}

// Texts that a flag might take in place of its default.
Strings OtherValues(const cli::Flag& flag) {
  if (flag.type() == "bool") return {"true", "false"};
  // Types other than bool and string are tried with numbers. There are several, as one may be the
  // default already and a chart may refuse another, such as 0.2 where a whole number is wanted.
  if (flag.type() != "string") return {"0.2", "2", "5"};
  if (!flag.completer()) return {"other", "9.9.9", "-Xmx1g"};
  Strings choices = flag.completer()({cli::Command({}), {}, ""}).candidates;
  for (std::string& choice : choices) choice = std::string(Trim(choice));
  return choices;
}

class BuiltInChartTest : public ClusterTest, public ::testing::WithParamInterface<BuiltIn> {
 protected:
  std::string Folder() const { return SourcePath("assets/charts/" + GetParam().type); }

  // Goes the way of flags from the command line: they are declared from the chart, parsed, and
  // turned into values by their property paths. With no flags it gives the defaults.
  Object HelmValues(const Strings& flags) const {
    cli::Command command({});
    const PropertyPaths paths = AddCreateFlags(command, cli::Command({}), info, GetParam().type);
    command.Parse(flags);
    return BuildHelmValues(info, GetValuesFromFlags(command.flags(), paths));
  }

  // Nothing when the chart refuses the flags.
  std::optional<Strings> Render(const Strings& flags) const {
    try {
      return GetManifests(info.chart, {"default", "c1", "v1.30.0"}, HelmValues(flags));
    } catch (const Error&) {
      return std::nullopt;
    }
  }

  bool HasEffect(const cli::Flag& flag, const Mode& mode) const {
    const std::optional<Strings> before = Render(FlagsOf(mode));
    return std::ranges::any_of(OtherValues(flag), [&](const std::string& value) {
      Strings flags = FlagsOf(mode);
      flags.push_back(fmt::format("--{}={}", flag.name(), value));
      const std::optional<Strings> after = Render(flags);
      // A refused value is no effect. One value that renders otherwise than the mode alone is
      // enough.
      return after && after != before;
    });
  }

  // Loaded anew for each test, as GoogleTest makes a fixture object per test; GetParam is already
  // set when the members are initialized.
  const ChartInfo info = BuildChartInfo(ClusterType{.name = GetParam().type}.LoadChart());
};

TEST_P(BuiltInChartTest, PassesHelmsLintAndRendersAsHelmDoes) {
  REQUIRE_PEER("helm");
  EXPECT_THAT(Helm("lint --strict " + Folder()), Succeeds("0 chart(s) failed"));
  for (const Mode& mode : GetParam().modes) {
    SCOPED_TRACE(mode.settings);
    const ProgramResult ours =
        Quarx(fmt::format("cluster create {} c1 --dry-run {}", GetParam().type, Join(FlagsOf(mode), " ")));
    const ProgramResult theirs =
        Helm(fmt::format("template c1 {} --set={}", Folder(), ReplaceAll(mode.settings, " ", ",")));
    ASSERT_THAT(ours, Succeeds());
    ASSERT_THAT(theirs, Succeeds());
    // Both outputs are parsed first, so differences in quoting or indentation do not count.
    EXPECT_EQ(data::ParseYamlDocuments(ours.out), data::ParseYamlDocuments(theirs.out));
  }
}

TEST_P(BuiltInChartTest, GivesTheClusterOfEachModeWithoutUnknownKeys) {
  for (const Mode& mode : GetParam().modes) {
    SCOPED_TRACE(mode.settings);
    const std::optional<Strings> documents = Render(FlagsOf(mode));
    // A refusal gives no value and fails here too. Otherwise there must be exactly one document,
    // since only the first is read below.
    ASSERT_THAT(documents, ::testing::Optional(::testing::SizeIs(1)));
    // A misspelt field in a template is an unknown key to the Cluster type, so decoding fails on
    // it.
    const auto cluster = data::Decode<apps::v1::Cluster>(
        data::ParseYaml(documents->front(), {.duplicate_keys = data::DuplicateKeys::kFail}),
        {.unknown_keys = data::UnknownKeys::kFail});
    EXPECT_EQ(LayoutOf(cluster.spec), mode.layout);
  }
}

TEST_P(BuiltInChartTest, EveryFlagIsDescribedAndChangesTheResult) {
  cli::Command command({});
  AddCreateFlags(command, cli::Command({}), info, GetParam().type);
  // Every command has its help.
  std::vector<cli::Flag*> flags = command.flags().All();
  std::erase_if(flags, [](const cli::Flag* flag) { return flag->name() == "help"; });
  // A flag added to a chart fails here until the count in kCharts is raised.
  EXPECT_EQ(flags.size(), GetParam().flags);
  for (const cli::Flag* flag : flags) {
    EXPECT_THAT(flag->usage(), ::testing::ContainsRegex("^[A-Z]")) << flag->name();
    EXPECT_TRUE(std::ranges::any_of(GetParam().modes, [&](const Mode& mode) {
      return HasEffect(*flag, mode);
    })) << flag->name();
  }
}

TEST_P(BuiltInChartTest, TheSchemaAndTheValuesAgreeOnTheDefaults) {
  Value defaults = info.chart.values;
  // The first subchart has its defaults in its own values, so they are put under "extra" before
  // the comparison.
  data::Set(defaults, {"extra"}, info.chart.subcharts.front().values);
  // Goes through the top-level keys that the flags yield when none is given; a key that no flag
  // yields is not compared.
  for (const auto& [key, value] : HelmValues({})) {
    EXPECT_TRUE(data::Equal(value, data::Get(defaults, {key}))) << key;
  }
}

// Each TEST_P above runs once per entry, so a new chart in kCharts gets all of them.
INSTANTIATE_TEST_SUITE_P(All, BuiltInChartTest, ::testing::ValuesIn(kCharts));

}  // namespace
}  // namespace quarx::cluster
