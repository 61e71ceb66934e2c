// What `helm template` does not show. The manifest itself is compared with it in tests/interop/render.
#include "lib/helm/render.h"

#include "tests/support/matchers.h"

namespace quarx::helm {
namespace {

// Every test chart is called app and its release web, whatever name the options bring. The value
// loop holds a template that hands itself to tpl again, for the recursion test; other templates
// leave it alone.
Rendered RenderFiles(std::vector<File> templates, RenderOptions options = {}) {
  Chart chart{.metadata = {.name = "app", .version = "1.0.0", .apiVersion = "v2"},
              .templates = std::move(templates)};
  options.release.name = "web";
  return Render(chart, {{"loop", "{{ tpl .Values.loop . }}"}}, options);
}

TEST(Render, NotesSeeTheReleaseAndTheCluster) {
  RenderOptions options{.release = {.revision = 3, .operation = Operation::kUpgrade}};
  // The lookup echoes its four arguments, so the expected notes also prove that they arrive in the
  // order of the template call.
  options.lookup = [](const auto& api_version, const auto& kind, const auto& namespace_, const auto& name) {
    return Object{{"found", Join({api_version, kind, namespace_, name}, " ")}};
  };
  const Rendered rendered = RenderFiles(
      {{"templates/NOTES.txt",
        R"({{ .Release.Revision }} {{ .Release.IsUpgrade }}: {{ (lookup "v1" "Secret" "ns" "db").found }})"}},
      options);
  EXPECT_EQ(rendered.notes, "3 true: v1 Secret ns db");
  // NOTES.txt goes to the notes alone and must leave no trace in the manifest.
  EXPECT_EQ(rendered.manifest, "");
}

TEST(Render, HooksCarryTheirSettings) {
  const Rendered rendered = RenderFiles({{"templates/job.yaml", R"(
kind: Job
metadata:
  name: migrate
  annotations:
    helm.sh/hook: Pre-Upgrade, test-success
    helm.sh/hook-weight: -5
    helm.sh/hook-delete-policy: hook-failed, hook-succeeded
)"}});
  ASSERT_EQ(rendered.hooks.size(), 1);
  const Hook& hook = rendered.hooks[0];
  EXPECT_EQ(hook.manifest.name, "migrate");
  // Event names are lowercased, and the older name test-success is turned into test.
  EXPECT_THAT(hook.events, ElementsAre("pre-upgrade", "test"));
  EXPECT_EQ(hook.weight, -5);
  EXPECT_THAT(hook.delete_policies, ElementsAre("hook-failed", "hook-succeeded"));
}

TEST(Render, EndlessRecursionGivesOneShortError) {
  // One template includes itself by name, the other gets there through tpl and the value loop.
  // Both must stop with the same message, which names the file once and not once per level.
  for (const char* text : {R"({{ include .Template.Name . }})", "{{ tpl .Values.loop . }}"}) {
    EXPECT_EQ(ErrorOf([&] {
                RenderFiles({{"templates/a.yaml", text}});
              }),
              "execution error at (app/templates/a.yaml): exceeded maximum template depth: a template calls "
              "itself without end");
  }
}

TEST(SortManifests, UninstallingCutsOffTrafficFirst) {
  // The input is in neither install nor uninstall order, so the result cannot come from leaving it
  // as it was. Widget, a kind without a place in the order, goes last even behind Namespace.
  const StringMap files = {
      {"all", "kind: Namespace\n---\nkind: Widget\n---\nkind: Deployment\n---\nkind: Service"}};
  Strings kinds;
  for (const Manifest& object : SortManifests(files, ManifestOrder::kUninstall).objects) {
    kinds.push_back(object.kind);
  }
  EXPECT_THAT(kinds, ElementsAre("Service", "Deployment", "Namespace", "Widget"));
}

}  // namespace
}  // namespace quarx::helm
