/*
 * Sets up the home and API server of a cluster test, writes kubeconfigs, and compares objects with
 * partial expectations. Holds parses its YAML once and hands it to a matcher, which fails with the
 * first difference that a recursive walk finds.
 */
#include "tests/support/cluster.h"

#include "lib/base/encoding.h"
#include "lib/data/yaml.h"
#include "tests/support/server/platform.h"

namespace quarx {
namespace {

// Empty when `actual` holds all that is expected.
std::string FirstDifference(const Value& expected, const Value& actual, const std::string& path) {
  std::string difference;
  if (expected.is_object() && actual.is_object()) {
    for (const auto& entry : expected.get_object()) {
      if (!difference.empty()) break;
      // The path grows with each level: expecting {spec: {replicas: 2}} where replicas is 3 gives
      // "where $.spec.replicas is 3, not 2".
      difference = FirstDifference(entry.value(), data::Get(actual, {entry.key()}),
                                   path + "." + std::string(entry.key()));
    }
  } else if (expected.is_array() && actual.is_array() &&
             expected.get_array().size() == actual.get_array().size()) {
    for (size_t i = 0; i < expected.get_array().size() && difference.empty(); ++i) {
      difference =
          FirstDifference(expected.get_array()[i], actual.get_array()[i], fmt::format("{}[{}]", path, i));
    }
  } else if (!data::Equal(expected, actual)) {
    // Lists of unequal length and values of different kinds also end up here, so they are reported
    // whole and not item by item.
    difference = fmt::format("where {} is {}, not {}", path, data::ToJson(actual), data::ToJson(expected));
  }
  return difference;
}

MATCHER_P(HoldsValue, expected, (negation ? "does not hold " : "holds ") + data::ToJson(expected)) {
  const std::string difference = FirstDifference(expected, arg, "$");
  *result_listener << difference;
  return difference.empty();
}

}  // namespace

ClusterTest::ClusterTest(PlatformKinds kinds) {
  if (kinds == PlatformKinds::kDefined) InstallPlatformKinds(server);
  MakeDirectories(HomePath(".kube"));
  // Helm warns of a kubeconfig that others can read.
  WriteFile(HomePath(".kube/config"), server.Kubeconfig(), 0600);
}

Value ClusterTest::Only(std::string_view resource) const {
  std::vector<Value> objects = server.List(resource);
  if (objects.size() != 1) throw Error("expected one of {}, found {}", resource, objects.size());
  return std::move(objects.front());
}

std::string KubeconfigOf(const std::vector<std::pair<std::string, const ApiServer*>>& contexts,
                         std::string_view current) {
  std::string clusters;
  std::string users;
  std::string entries;
  for (const auto& [name, server] : contexts) {
    // The authority's certificate goes inline as base64, so the kubeconfig refers to no other
    // file. Doubled braces are fmt's escape for the single ones of YAML's inline maps.
    clusters += fmt::format("- name: {}\n  cluster: {{server: {}, certificate-authority-data: {}}}\n", name,
                            server->url(), Base64Encode(server->certificates().authority));
    users += fmt::format("- name: {}\n  user: {{token: \"{}\"}}\n", name, server->token());
    // One name stands for the context, its cluster and its user, so the names in `contexts` must
    // differ.
    entries += fmt::format("- name: {0}\n  context: {{cluster: {0}, user: {0}}}\n", name);
  }
  return fmt::format(
      "apiVersion: v1\nkind: Config\ncurrent-context: {}\nclusters:\n{}contexts:\n{}users:\n{}", current,
      clusters, entries, users);
}

::testing::Matcher<const Value&> Holds(std::string_view yaml) { return HoldsValue(data::ParseYaml(yaml)); }

}  // namespace quarx
