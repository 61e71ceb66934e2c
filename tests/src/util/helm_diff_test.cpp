/*
 * Compares two rendered manifests as the versions 1.0 and 2.0 of a chart. Without details, only
 * custom resource definitions count: first a table of those that came or went, or for one in both,
 * a table of its changed schema properties. With details, the other objects follow as unified
 * diffs, less the changes that every new version brings.
 */
#include <sstream>

#include "src/util/helm/diff.h"
#include "tests/support/program.h"

namespace quarx::util::helm {
namespace {

std::string Diff(std::string_view before, std::string_view after, Details details = Details::kHide) {
  std::ostringstream out;
  OutputDiff({before, "1.0"}, {after, "2.0"}, out, details);
  // Tables are padded to line up, so their spaces are squeezed before comparing; a unified diff is
  // kept as it is, since its spaces carry meaning.
  return details == Details::kHide ? Squeezed(out.str()) : out.str();
}

// Wraps the text into the schema of spec, the part whose properties are compared. Doubled braces
// are literal ones for fmt.
std::string Crd(std::string_view name, std::string_view spec) {
  return fmt::format(R"(---
apiVersion: apiextensions.k8s.io/v1
kind: CustomResourceDefinition
metadata: {{name: {}}}
spec: {{versions: [{{schema: {{openAPIV3Schema: {{properties: {{spec: {{type: object, {}}}}}}}}}}}]}}
)",
                     name, spec);
}

TEST(HelmDiff, TabulatesTheChangesOfASchema) {
  const std::string before = Crd("w", R"(required: [leaf], properties: {
      same: {type: string, description: a}, text: {description: only}, leaf: {type: string},
      object: {type: object, properties: {x: {type: string}}}, size: {type: integer}, filled: {},
      limit: {maximum: .inf}, tags: {type: array, items: {type: string}},
      list: {type: array, items: {properties: {id: {type: string}}}}})");
  const std::string after = Crd("w", R"(required: [fresh], properties: {
      same: {type: string, description: b}, size: {type: number}, fresh: {type: string}, filled: {type: string},
      nested: {type: object, properties: {x: {type: string}}}, limit: {maximum: 1},
      tags: {type: array, items: {type: integer}},
      list: {type: array, items: {required: [id], properties: {id: {type: string}}}}})");
  // Rows are grouped as added, modified and removed, each group sorted by path. A changed
  // description gives no row, and an added or removed object gives one row without its inner
  // properties. An empty schema counts as absent, so filled is Added. The infinite maximum appears
  // as the text "+Inf" because JSON has no such number.
  EXPECT_EQ(Diff(before, after), R"(w
API IS-REQUIRED MODE DETAILS
spec.filled false Added {"type":"string"}
spec.fresh true Added
spec.nested false Added
spec.leaf true -> false Modified
spec.limit false Modified {"maximum":"+Inf"} -> {"maximum":1}
spec.list.items.id false -> true Modified
spec.size false Modified {"type":"integer"} -> {"type":"number"}
spec.leaf true Removed {"type":"string"}
spec.object false Removed

)");
  EXPECT_EQ(Diff(before, before, Details::kShow), "");
  // The texts differ, so the name is printed, but no table follows because only a description
  // changed.
  EXPECT_EQ(Diff(Crd("w", "description: a"), Crd("w", "description: b")), "w\n");
}

TEST(HelmDiff, ListsTheCrdsThatCameAndWent) {
  const std::string without_versions =
      "{kind: CustomResourceDefinition, metadata: {name: a}, spec: {versions: []}}";
  // A definition without versions still counts as one that came. The rules definition is gone as
  // well, yet gets no row.
  EXPECT_EQ(Diff(Crd("z", "") + Crd("prometheus-rules", ""), without_versions),
            "CUSTOMRESOURCEDEFINITION MODE\nz Removed\na Added\n\n");
}

TEST(HelmDiff, DetailsShowEveryObjectLessWhatIsIgnored) {
  // The number changes the chart labels, the image, the list, the secret's name and the replicas;
  // of these only the replicas may show up in the details.
  const auto objects = [](int number, std::string_view other) {
    return fmt::format(R"(# only a comment
---
apiVersion: apps/v1
kind: Deployment
metadata: {{name: web, labels: {{helm.sh/chart: app-{0}, app.kubernetes.io/version: {0}}}}}
spec: {{containers: [{{image: "app:{0}", name: app}}], paused: false, replicas: {0}}}
---
{{apiVersion: v1, kind: ConfigMapList, items: [{0}]}}
---
{{apiVersion: v1, kind: Secret, metadata: {{name: grafana-{0}}}}}
---
{1})",
                       number, other);
  };
  const std::string before = objects(1, "{kind: Old}");
  const std::string after = objects(2, "{apiVersion: v1, metadata: {labels: {helm.sh/chart: ''}}}");
  EXPECT_EQ(Diff(before, after), "");
  // An object found on one side only is compared with an empty text, and the header of the missing
  // side is blank. A missing kind or name leaves its place in the header empty.
  EXPECT_EQ(Diff(before, after, Details::kShow),
            R"(--- web, Deployment (apps) 1.0
+++ web, Deployment (apps) 2.0
@@ -9,3 +9,3 @@
   paused: false
-  replicas: 1
+  replicas: 2
)"
            " \n\n--- \n"
            R"(+++ ,  (v1) 2.0
@@ -1 +1,5 @@
+apiVersion: v1
+metadata:
+  labels:
+    helm.sh/chart: ""
)"
            " \n\n--- , Old () 1.0\n+++ \n@@ -1,2 +1 @@\n-kind: Old\n \n\n");
}

}  // namespace
}  // namespace quarx::util::helm
