// An install or upgrade creates or replaces the definitions before the chart renders: what the chart then
// accepts, helm beside the same definitions accepts too, and what it refuses is refused before any write.
#include "tests/support/platform.h"

namespace quarx {
namespace {

constexpr char kWidgets[] = R"(---
apiVersion: apiextensions.k8s.io/v1
kind: CustomResourceDefinition
metadata: {name: widgets.example.io}
spec:
  group: example.io
  names: {kind: Widget, plural: widgets}
  scope: Namespaced
  versions:
    - name: v1
      served: true
      storage: true
      schema:
        openAPIV3Schema: {type: object, x-kubernetes-preserve-unknown-fields: true}
)";

// A second version of a definition of the platform, and an object that the server holds of it.
constexpr char kClusterDefinitionsV2[] = R"(---
apiVersion: apiextensions.k8s.io/v1
kind: CustomResourceDefinition
metadata: {name: clusterdefinitions.apps.dorvane.io}
spec:
  group: apps.dorvane.io
  names: {kind: ClusterDefinition, plural: clusterdefinitions}
  scope: Cluster
  versions:
    - {name: v1, served: true, storage: true, schema: {openAPIV3Schema: {type: object, x-kubernetes-preserve-unknown-fields: true}}}
    - {name: v2, served: true, storage: false, schema: {openAPIV3Schema: {type: object, x-kubernetes-preserve-unknown-fields: true}}}
)";
constexpr char kClusterDefinition[] =
    "{apiVersion: apps.dorvane.io/v1, kind: ClusterDefinition, metadata: {name: cd1}}";

// The older version of the three definitions that have two.
constexpr char kOlderVersion[] = "    - {<<: *stored, name: v1alpha1, storage: false}\n";

enum class Operation { kInstall, kUpgrade };
enum class Tool { kHelm, kQuarx };

struct Case {
  const char* name;
  Operation operation;
  // A template of the chart 1.0.6, which the command installs or upgrades to.
  std::string probe;
  // The chart's crds/widgets.yaml, unless empty.
  const char* chart_crds = "";
  // Over the definitions of 1.0.6: what they add, and what they leave out.
  const char* added = "";
  const char* dropped = "";
  // Unless empty, what both refuse, and then quarx before any write.
  const char* refusal = "";
  // Unless empty, objects that the server holds before the upgrade.
  const char* objects = "";
};

// A template that fails when the condition holds.
std::string Refuses(std::string_view condition) {
  return fmt::format(R"({{{{ if {} }}}}{{{{ fail "refused" }}}}{{{{ end }}}})", condition);
}

const Case kCases[] = {
    {"install_needs_the_platforms_definitions", Operation::kInstall,
     Refuses(R"(not (.Capabilities.APIVersions.Has "apps.dorvane.io/v1/ClusterDefinition"))")},
    {"install_looks_up_a_kind_of_the_platform", Operation::kInstall,
     Refuses(R"((lookup "apps.dorvane.io/v1" "ClusterDefinition" "" "").items)")},
    {"install_needs_the_charts_definitions", Operation::kInstall,
     Refuses(R"(not (.Capabilities.APIVersions.Has "example.io/v1"))"), kWidgets},
    {"install_needs_what_nothing_defines", Operation::kInstall,
     Refuses(R"(not (.Capabilities.APIVersions.Has "example.io/v1"))"), "", "", "", "refused"},
    {"install_looks_up_what_nothing_defines", Operation::kInstall,
     R"({{ $_ := lookup "example.io/v1" "Widget" "" "" }})", "", "", "",
     "unable to get apiresource from unstructured"},
    {"upgrade_needs_a_definition_that_it_adds", Operation::kUpgrade,
     Refuses(R"(not (.Capabilities.APIVersions.Has "example.io/v1/Widget"))"), "", kWidgets},
    {"upgrade_looks_up_a_kind_that_it_adds", Operation::kUpgrade,
     Refuses(R"((lookup "example.io/v1" "Widget" "default" "").items)"), "", kWidgets},
    {"upgrade_looks_up_what_exists", Operation::kUpgrade,
     Refuses(R"(not (lookup "extensions.dorvane.io/v1alpha1" "Addon" "" "mysql"))")},
    {"upgrade_looks_up_an_object_at_a_version_that_it_adds", Operation::kUpgrade,
     Refuses(R"(not (lookup "apps.dorvane.io/v2" "ClusterDefinition" "" "cd1"))"), "", kClusterDefinitionsV2,
     "", "", kClusterDefinition},
    {"upgrade_lists_objects_at_a_version_that_it_adds", Operation::kUpgrade,
     Refuses(R"(eq (index (lookup "apps.dorvane.io/v2" "ClusterDefinition" "" "").items 0).apiVersion )"
             R"("apps.dorvane.io/v2")"),
     "", kClusterDefinitionsV2, "", "refused", kClusterDefinition},
    {"upgrade_needs_a_version_that_it_drops", Operation::kUpgrade,
     Refuses(R"(not (.Capabilities.APIVersions.Has "apps.dorvane.io/v1alpha1"))"), "", "", kOlderVersion,
     "refused"},
    {"upgrade_looks_up_a_version_that_it_drops", Operation::kUpgrade,
     R"({{ $_ := lookup "apps.dorvane.io/v1alpha1" "Cluster" "default" "" }})", "", "", kOlderVersion,
     "unable to get apiresource from unstructured"},
};

class DefinitionsTest : public PlatformTest, public ::testing::WithParamInterface<std::tuple<Case, Tool>> {
 protected:
  // Helm is given the definitions that quarx puts in place before the chart.
  ProgramResult Run(const Case& c, Tool tool, const std::string& definitions) {
    if (tool == Tool::kQuarx) {
      return Quarx(c.operation == Operation::kInstall
                       ? "dorvane install --force --wait=false --version 1.0.6"
                       : "dorvane upgrade --version 1.0.6 --auto-approve --wait=false");
    }
    Apply(definitions);
    EXPECT_THAT(Helm("repo add dorvane " + files.Url()), Succeeds());
    return Helm(c.operation == Operation::kInstall
                    ? "install dorvane dorvane/dorvane -n dv-system --create-namespace --version 1.0.6"
                    : "upgrade dorvane dorvane/dorvane -n dv-system --version 1.0.6");
  }
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

TEST_P(DefinitionsTest, AcceptsWhatTheChartAcceptsOnceTheyAreInPlace) {
  const auto& [c, tool] = GetParam();
  if (tool == Tool::kHelm) REQUIRE_PEER("helm");
  StringMap chart = {{"templates/probe.yaml", c.probe}};
  if (*c.chart_crds != '\0') chart["crds/widgets.yaml"] = c.chart_crds;
  Publish("1.0.6", chart);
  std::string definitions = ReadFile(SourcePath("tests/support/platform/dorvane_crds.yaml"));
  if (*c.dropped != '\0') definitions = ReplaceAll(definitions, c.dropped, "");
  definitions += c.added;
  files.Serve(CrdsPath("1.0.6"), definitions);
  if (c.operation == Operation::kUpgrade) Install();
  if (*c.objects != '\0') Apply(c.objects);

  const ProgramResult result = Run(c, tool, definitions);
  if (*c.refusal == '\0') {
    EXPECT_TRUE(result.ok()) << result.out << result.err;
    return;
  }
  EXPECT_THAT(result, Fails(c.refusal));
  if (tool == Tool::kQuarx) {
    EXPECT_THAT(Writes(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(Platform, DefinitionsTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Tool::kHelm, Tool::kQuarx)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Tool::kHelm ? "_helm" : "_quarx");
                         });

}  // namespace
}  // namespace quarx
