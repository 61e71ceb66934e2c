/*
 * Loads preflight rules and checks how YAML documents become one cluster spec and an optional host
 * spec. The first test takes the built-in rules of each provider, the second joins small generated
 * documents, and the third feeds broken input and compares the start of the error.
 */
#include "src/preflight/specs.h"

#include "tests/support/matchers.h"

namespace quarx::preflight {
namespace {

// The name is used both for the metadata and for the check, so a test can tell which document an
// analyzer came from. Every list gets exactly one item, so its length after loading is the number
// of documents joined.
std::string Document(std::string_view kind, std::string_view name) {
  return fmt::format(
      "{{apiVersion: troubleshoot.sh/v1beta2, kind: {0}, metadata: {{name: {1}}}, spec: {{"
      "collectors: [{{}}], remoteCollectors: [{{}}], extendCollectors: [{{}}], extendAnalyzers: [{{}}], "
      "analyzers: [{{clusterVersion: {{checkName: {1}}}}}]}}}}\n",
      kind, name);
}

TEST(Specs, EachProviderGetsItsRulesOrTheBaseOnes) {
  // The version check is that of the first analyzer, so its place in the rules matters. TKE shares
  // the check name of GKE but has its own utility, and a provider without rules of its own gets
  // the same as Kind.
  const struct {
    std::string provider, version_check;
    size_t analyzers;
    Strings utilities;
  } cases[] = {
      {"EKS", "EKS-Version", 3, {"aws", "eksctl"}},
      {"GKE", "GKE-Version", 2, {"gcloud"}},
      {"ACK", "ACK-Version", 2, {"aliyun"}},
      {"TKE", "GKE-Version", 2, {"tccli"}},
      {"Kind", "K8s-Version", 5, {}},
      {"unknown", "K8s-Version", 5, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.provider);
    const Specs specs = LoadPreflightSpec(LoadVendorCheckYaml(test.provider));
    ASSERT_EQ(specs.cluster->spec.analyzers.size(), test.analyzers);
    EXPECT_EQ(specs.cluster->spec.analyzers[0].clusterVersion->checkName, test.version_check);
    EXPECT_EQ(specs.cluster->spec.extendAnalyzers.size(), 3);
    // Providers without utilities have no host spec at all. This has to be an ASSERT, since the
    // loop below dereferences the host.
    ASSERT_EQ(specs.host.has_value(), !test.utilities.empty());
    for (size_t i = 0; i < test.utilities.size(); ++i) {
      const v1beta2::HostUtility& collector = specs.host->spec.extendCollectors.at(i).hostUtility.value();
      EXPECT_EQ(collector.utilityName, test.utilities[i]);
      // Collector and analyzer of a utility are tied by this name, as the analyzer finds the
      // collected file through it; the two lists must also keep the same order.
      EXPECT_EQ(collector.collectorName, specs.host->spec.extendAnalyzers.at(i).hostUtility->collectorName);
    }
  }
}

TEST(Specs, JoinsEveryDocumentOfAKindAndSkipsOtherObjects) {
  const Specs specs = LoadPreflightSpec({
      {"1", Document("Preflight", "a")},
      {"2", "{apiVersion: v1, kind: ConfigMap}"},
      {"3", Document("HostPreflight", "h") + "---\n" + Document("Preflight", "b")},
      {"4", Document("PreflightList", "c")},
  });
  const v1beta2::PreflightSpec& spec = specs.cluster->spec;
  EXPECT_EQ(specs.cluster->metadata.name, "a");
  // Two documents count: the first one and the second half of "3". The PreflightList is skipped
  // although its version is the right one.
  ASSERT_EQ(spec.analyzers.size(), 2);
  EXPECT_EQ(spec.analyzers[1].clusterVersion->checkName, "b");
  EXPECT_THAT((std::vector{spec.collectors.size(), spec.remoteCollectors.size(), spec.extendCollectors.size(),
                           spec.extendAnalyzers.size()}),
              ::testing::Each(2));
  EXPECT_EQ(specs.host->spec.analyzers.size(), 1);
}

// The file is named, and not quoted: it may be large.
TEST(Specs, RefusesWhatIsNoRuleDocument) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "there is no document"},
      {"a: [", "yaml: line 1: "},
      {"{apiVersion: v1, kind: ConfigMap}\n---\nkind: Preflight\nspec: [\n", "yaml: line 4: "},
      {"<html>", "Object 'Kind' is missing"},
      {"kind: Preflight", "Object 'apiVersion' is missing"},
      {"{apiVersion: v1, kind: Preflight}", R"(no kind "Preflight" is registered for version "v1")"},
      {"{apiVersion: troubleshoot.sh/v1beta2, kind: Preflight, spec: {analyzers: 1}}", "spec.analyzers"},
  };
  for (const auto& [text, cause] : cases) {
    EXPECT_THAT(ErrorOf([&] {
                  LoadPreflightSpec({{"rules.yaml", text}});
                }),
                StartsWith("failed to parse rules.yaml: " + cause))
        << text;
  }
}

}  // namespace
}  // namespace quarx::preflight
