#pragma once

#include "lib/data/yaml.h"
#include "tests/support/charts.h"
#include "tests/support/git_repository.h"

namespace quarx {

using ::testing::AllOf;

struct AddonManifest {
  std::string name;
  std::string version;
  // The platform versions that it accepts.
  std::string constraint = ">=0.9.0";
  std::string spec = "{type: Helm, helm: {chartLocationURL: none}}";

  std::string Yaml() const {
    return fmt::format(R"(
        apiVersion: extensions.dorvane.io/v1alpha1
        kind: Addon
        metadata:
          name: {}
          labels: {{addon.dorvane.io/version: "{}", addon.dorvane.io/model: RDBMS}}
          annotations: {{addon.dorvane.io/dorvane-version: "{}"}}
        spec: {})",
                       name, version, constraint, spec);
  }
};

// The default index and the repository of cluster charts are the test's own, and empty at first.
class AddonTest : public ClusterTest {
 protected:
  AddonTest() {
    env["QUARX_INDEX_REPO_URL"] = index.url();
    env["QUARX_ADDON_CHART_REPO_URL"] = charts.Url();
  }

  void ApplySampleAddons() { Apply(ReadFile(SourcePath("tests/e2e/addon/testdata/addons.yaml"))); }

  void RunPlatform(std::string_view version, std::string_view namespace_ = "dv-system") {
    Apply(fmt::format(R"(
        apiVersion: apps/v1
        kind: Deployment
        metadata:
          name: dorvane
          namespace: {}
          labels: {{app.kubernetes.io/name: dorvane, app.kubernetes.io/component: apps,
                   app.kubernetes.io/version: "{}"}})",
                      namespace_, version));
  }

  // Adds the manifests to the default index, and serves their cluster charts in place of any others.
  void Publish(const std::vector<AddonManifest>& manifests) {
    StringMap files;
    std::vector<TestChart> cluster_charts;
    for (const AddonManifest& manifest : manifests) {
      files[fmt::format("addons/{}/{}.yaml", manifest.name, manifest.version)] = manifest.Yaml();
      cluster_charts.push_back(ClusterChart(manifest.name, manifest.version));
    }
    index.Commit(files);
    ServeCharts(charts, cluster_charts);
  }

  // The component definition that `cluster create` would use, or else its complaint.
  std::string DefinitionOfNewCluster(std::string_view engine) const {
    const ProgramResult result = Quarx(fmt::format("cluster create {} c1 --dry-run", engine));
    if (!result.ok()) return result.err;
    const Value cluster = data::ParseYaml(result.out);
    return data::GetString(data::GetArray(cluster, {"spec", "componentSpecs"}).at(0), {"componentDef"});
  }

  void ApplyCluster(std::string_view name, std::string_view addon_label, std::string_view spec = "{}") {
    Value cluster =
        data::ParseYaml(fmt::format("{{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {{name: {}, "
                                    "namespace: shop}}, spec: {}}}",
                                    name, spec));
    if (!addon_label.empty()) {
      data::Set(cluster, {"metadata", "labels", "clusterdefinition.dorvane.io/name"}, Value(addon_label));
    }
    server.Put(std::move(cluster));
  }

  // As the release of the add-on would have left it.
  void ApplyReleased(std::string_view api_version, std::string_view kind, std::string_view name,
                     std::string_view addon = "mysql", std::string_view policy = "keep") {
    Apply(fmt::format(R"(
        apiVersion: {}
        kind: {}
        metadata:
          name: {}
          annotations: {{meta.helm.sh/release-name: dv-addon-{}, helm.sh/resource-policy: "{}"}})",
                      api_version, kind, name, addon, policy));
  }

  void ApplyDefinitions(const Strings& names) {
    for (const std::string& name : names) ApplyReleased("apps.dorvane.io/v1", "ComponentDefinition", name);
  }

  GitRepository index;
  FileServer charts;

 private:
  static TestChart ClusterChart(const std::string& engine, const std::string& version) {
    return {engine + "-cluster",
            version,
            {{"values.yaml", "replicas: 1"},
             {"values.schema.json", R"({"properties": {"replicas": {"type": "integer", "default": 1}}})"},
             {"templates/cluster.yaml",
              "apiVersion: apps.dorvane.io/v1\nkind: Cluster\nmetadata: {name: {{ .Release.Name }} }\n"
              "spec: {componentSpecs: [{name: db, componentDef: " +
                  engine + "-" + version + "}]}"}}};
  }
};

}  // namespace quarx
