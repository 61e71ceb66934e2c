/*
 * Checks three ways to change a document: merge patches, JSON patches and strategic merges, which
 * can match list items by a key. Documents are compared as values, so the order of keys in a map
 * does not count. Merge patches and three-way patches are both created and applied. Strategic
 * cases are wrapped as a resource, because its kind decides how its lists merge.
 */
#include "lib/data/patch.h"

#include "lib/data/strategic_merge.h"
#include "lib/data/yaml.h"
#include "tests/support/matchers.h"

namespace quarx::data {
namespace {

TEST(MergePatch, IsCreatedAndApplied) {
  const std::array<const char*, 3> kCases[] = {
      {"{a: {b: 1}, l: [1]}", "{}", "{l: [1], a: {b: 1}}"},
      {"{a: {b: 1, c: 2}, d: 3}", "{a: {b: null, e: {}}, d: null}", "{a: {c: 2, e: {}}}"},
      {"{l: [{a: 1}, 2], s: x}", "{l: [{a: null}], s: {t: 1}}", "{l: [{a: null}], s: {t: 1}}"},
      {"{a: 1}", "[1]", "[1]"},
  };
  for (const auto& [before, patch, after] : kCases) {
    // A null in a patch removes the key, but lists are replaced whole, so the null inside l stays
    // an ordinary value.
    EXPECT_EQ(CreateMergePatch(ParseYaml(before), ParseYaml(after)), ParseYaml(patch));
    EXPECT_EQ(ApplyMergePatch(ParseYaml(before), ParseYaml(patch)), ParseYaml(after));
  }
  // There is no b to remove, yet a is still created, without the null.
  EXPECT_EQ(ApplyMergePatch(Object(), ParseYaml("{a: {b: null}}")), ParseYaml("{a: {}}"));
}

TEST(JsonPatch, AppliesOperationsInOrder) {
  // In a pointer ~1 stands for a slash and ~0 for a tilde. l goes from [1, 2] to [1, x, 2], then
  // [1, x, 2, null], then [x, 2, null], before the move puts the old a/b in front. The copy in c
  // is separate: setting its value to 2 leaves the moved one at 1.
  const Value operations = ParseYaml(R"(
    - {op: test, path: /a~1b/~0, value: 1}
    - {op: add, path: /l/1, value: x}
    - {op: add, path: /l/-, value: null}
    - {op: remove, path: /l/0}
    - {op: copy, from: /a~1b, path: /c}
    - {op: replace, path: /c/~0, value: 2}
    - {op: move, from: /a~1b, path: /l/0})");
  EXPECT_EQ(ApplyJsonPatch(ParseYaml("{a/b: {'~': 1}, l: [1, 2]}"), operations),
            ParseYaml("{l: [{'~': 1}, x, 2, null], c: {'~': 2}}"));
}

TEST(JsonPatch, RefusesWhatDoesNotApply) {
  const std::pair<std::string, const char*> kCases[] = {
      {"{op: replace, path: /x, value: 1}", "replace operation does not apply: doc is missing path: /x"},
      {"{op: remove, path: /l/1}", "missing path"},
      {"{op: add, path: /l/2, value: 1}", "invalid index 2"},
      {"{op: add, path: l, value: 1}", "not a JSON pointer"},
      {"{op: add, path: /x}", "\"value\" is missing"},
      {"{op: test, path: /l, value: []}", "test failed"},
      {"{op: move, from: /l, path: /l/0}", "missing path"},
      {Repeat("{op: copy, from: /l, path: /l/-},", 40), "copies too much"},
  };
  // The list has one item, so an add may still go to index 1 but not to 2. Copying l into itself
  // doubles its 1 MiB each time, so 40 copies would reach 2^40 MiB.
  const Value target = Object{{"l", Array{std::string(1 << 20, 'x')}}};
  for (const auto& row : kCases) {
    EXPECT_THAT(ErrorOf([&] { ApplyJsonPatch(target, ParseYaml("[" + row.first + "]")); }),
                HasSubstr(row.second));
  }
}

Value WithSpec(std::string_view kind, std::string_view spec) {
  return Object{{"kind", kind}, {"spec", ParseYaml(spec)}};
}

TEST(StrategicMerge, Applies) {
  // Service ports merge by port: 1 stays, 2 gains a name and the new 3 goes in front. The same
  // field of a NetworkPolicy is replaced whole. $patch: replace swaps the list or map that holds
  // it, and $patch: delete removes the item with that name.
  const std::array<const char*, 4> kCases[] = {
      {"Service", "ports: [{port: 1}, {port: 2}]", "ports: [{port: 3}, {port: 2, name: b}]",
       "ports: [{port: 3}, {port: 1}, {port: 2, name: b}]"},
      {"NetworkPolicy", "ports: [{port: 1}]", "ports: [{port: 2}]", "ports: [{port: 2}]"},
      {"Service", "ports: [{port: 1}]", "ports: [{port: 2}, {$patch: replace}]", "ports: [{port: 2}]"},
      {"Pod", "containers: [{name: a, args: [x], tty: true}, {name: b}]",
       "containers: [{name: a, args: [z], tty: null}, {name: b, $patch: delete}]",
       "containers: [{name: a, args: [z]}]"},
      {"Pod", "nodeSelector: {a: b}", "nodeSelector: {$patch: replace, c: d}", "nodeSelector: {c: d}"},
      {"PodDisruptionBudget", "selector: {matchLabels: {a: b}}", "selector: {matchLabels: {c: d}}",
       "selector: {matchLabels: {c: d}}"},
  };
  for (const auto& [kind, before, patch, after] : kCases) {
    EXPECT_EQ(ApplyStrategicPatch(WithSpec(kind, before), WithSpec(kind, patch)), WithSpec(kind, after));
  }
  const Value pod = WithSpec("Pod", "containers: [{name: a}]");
  // This patch has no kind, so the merge key is looked up by the kind of the pod.
  EXPECT_EQ(ErrorOf([&] { ApplyStrategicPatch(pod, ParseYaml("spec: {containers: [{image: i}]}")); }),
            "map: map[image:i] does not contain declared merge key: name");
}

TEST(StrategicMerge, ThreeWayPatchKeepsWhatOthersAdded) {
  struct Case {
    const char *kind, *original, *modified, *live, *result;
  };
  // In the first row type and port 1 go, because original has them and modified does not, while
  // clusterIP and port 9 stay, being in live alone. Replicas go back from 5 to 1 although original
  // and modified agree. A volume or strategy that changes its type loses the settings of the old
  // one.
  const Case kCases[] = {
      {"Service", "{type: NodePort, ports: [{port: 1}, {port: 2}]}",
       "{ports: [{port: 2, name: b}, {port: 3}]}",
       "{type: NodePort, clusterIP: x, ports: [{port: 1}, {port: 2, protocol: TCP}, {port: 9}]}",
       "{clusterIP: x, ports: [{port: 2, protocol: TCP, name: b}, {port: 3}, {port: 9}]}"},
      {"Deployment", "{replicas: 1}", "{replicas: 1, strategy: {type: Recreate}}",
       "{replicas: 5, strategy: {type: RollingUpdate, rollingUpdate: {}}}",
       "{replicas: 1, strategy: {type: Recreate}}"},
      {"Pod", "volumes: [{name: a}, {name: b}]", "volumes: [{name: b}, {name: a, secret: {}}]",
       "volumes: [{name: a, emptyDir: {}}, {name: b}]", "volumes: [{name: b}, {name: a, secret: {}}]"},
      {"Node", "podCIDRs: [a, b]", "podCIDRs: [b, c]", "podCIDRs: [x, a, b]", "podCIDRs: [x, b, c]"},
      {"Service", "ports: [{port: 53, name: t}]", "ports: [{port: 53, name: t}, {port: 53, name: u}]",
       "ports: [{port: 53, name: t}, {port: 9}]",
       "ports: [{port: 53, name: t}, {port: 53, name: u}, {port: 9}]"},
  };
  for (const auto& [kind, original, modified, live, result] : kCases) {
    const Value patch =
        CreateThreeWayPatch(WithSpec(kind, original), WithSpec(kind, modified), WithSpec(kind, live));
    EXPECT_EQ(ApplyStrategicPatch(WithSpec(kind, live), patch), WithSpec(kind, result));
  }
  const Value chart = WithSpec("Service", "ports: [{port: 53, name: t}, {port: 53, name: u}]");
  const Value live =
      WithSpec("Service", "{type: X, ports: [{port: 53, name: t, a: 1}, {port: 53, name: u, a: 1}]}");
  // Both ports have the number 53, so each has to be paired with its own live item; the extra a
  // and type are no reason for a patch.
  EXPECT_EQ(CreateThreeWayPatch(chart, chart, live), Object());
}

TEST(StrategicMerge, IsForBuiltInGroups) {
  EXPECT_TRUE(MergesStrategically("v1"));
  EXPECT_TRUE(MergesStrategically("apps/v1"));
  // A group that ends in k8s.io is not enough to count as built in.
  EXPECT_FALSE(MergesStrategically("snapshot.storage.k8s.io/v1"));
}

}  // namespace
}  // namespace quarx::data
