/*
 * Runs the addon commands against a server filled with the sample addons and compares what they
 * print. Lists are checked for their order, filters and formats; descriptions for the defaults of
 * a disabled addon, the settings of an enabled one and the failure of a third. Where text passes
 * through Squeezed, the expected form has single spaces between columns. Some tests patch a sample
 * between two commands, so their steps depend on their order.
 */
#include "tests/e2e/addon/fixture.h"

namespace quarx {
namespace {

using ViewTest = AddonTest;

// Shared by the tables of the default settings and of the installed ones, which have the same
// columns.
constexpr char kSettingsHeader[] =
    "NAME REPLICAS STORAGE CPU (REQ/LIMIT) MEMORY (REQ/LIMIT) STORAGE-CLASS TOLERATIONS PV-ENABLED\n";

// The rows come as Disabled, Enabled, Failed, which is prometheus, mysql, loki, and so not in the
// order of their names.
TEST_F(ViewTest, ListsByPhaseAndFiltersOnlyTables) {
  EXPECT_EQ(Quarx("addon list").out, "No addon found\n");

  // Only now, because the check above needs a server without addons.
  ApplySampleAddons();
  const std::string header = "NAME VERSION PROVIDER STATUS AUTO-INSTALL\n";
  const std::string prometheus = "prometheus 15.1.0 community Disabled true\n";
  const std::string mysql = "mysql 1.0.0 corvel Enabled false\n";
  const std::string loki = "loki Failed false\n";
  // Names given as "loki mysql" still come out in the table's own order. Two --status flags add up
  // and ignore case. Flags that match nothing leave the bare header, not the "No addon found"
  // line.
  const std::pair<std::string, std::string> cases[] = {
      {"", prometheus + mysql + loki},
      {"loki mysql", mysql + loki},
      {"--status failed --status DISABLED", prometheus + loki},
      {"--engines", mysql},
      {"--engines --status Failed", ""},
      {"-l dorvane.io/provider=community", prometheus},
  };
  for (const auto& [flags, rows] : cases) EXPECT_EQ(Squeezed(Quarx("addon ls " + flags).out), header + rows);

  EXPECT_THAT(Squeezed(Quarx("addon list -o wide").out),
              HasSubstr("true {key=KubeGitVersion,op=DoesNotContain,values=[k3s tke]};"
                        "{key=KubeProvider,op=DoesNotContain,values=[Kind]} alertmanager,gateway\n"));
  // loki has failed, and yet it is printed: in yaml neither --engines nor --status filters.
  EXPECT_THAT(Quarx("addon list -o yaml --engines --status Enabled"), Succeeds("name: loki"));
  EXPECT_THAT(Quarx("addon list gone"), Fails("addons.extensions.dorvane.io \"gone\" not found"));
}

TEST_F(ViewTest, DescribesTheDefaultsOfAnAddonThatIsNotEnabled) {
  ApplySampleAddons();
  // Doubled braces give single ones, and {0} puts the same header into both default blocks. An
  // unset request and limit show as a bare "/", so "main / / gp3" has a storage class but neither
  // CPU nor memory.
  EXPECT_EQ(Squeezed(Quarx("addon describe prometheus").out),
            fmt::format("Name: prometheus\n"
                        "Description: Monitoring\n"
                        "Labels: addon.dorvane.io/provider=,dorvane.io/provider=community\n"
                        "Type: Helm\n"
                        "Extras: alertmanager,gateway\n"
                        "Status: Disabled\n"
                        "Auto-install: true\n"
                        "Auto-install selector:{{key=KubeGitVersion,op=DoesNotContain,values=[k3s tke]}},"
                        "{{key=KubeProvider,op=DoesNotContain,values=[Kind]}}\n\n"
                        "Default install selector: {{key=KubeGitVersion,op=Contains,values=[eks]}}\n"
                        "{0}main / / gp3\n\n"
                        "Default install selector: NONE\n"
                        "{0}main 1 / /\nalertmanager 1536Mi / /\n\n",
                        kSettingsHeader));
}

TEST_F(ViewTest, DescribesTheSettingsInForceEvenWhenThereAreNone) {
  ApplySampleAddons();
  const std::string title = fmt::format("Auto-install: false\n\nInstalled Info:\n\n{}", kSettingsHeader);
  EXPECT_THAT(Squeezed(Quarx("addon desc mysql").out), EndsWith(title + "main 2 500m/1 /4Gi [] false\n"));
  // An enabled addon may have no install settings at all; its main row stays, with nothing but the
  // two slashes.
  server.Patch("addons", "mysql", "spec: {install: null}");
  EXPECT_THAT(Squeezed(Quarx("addon desc mysql").out), EndsWith(title + "main / /\n"));
}

TEST_F(ViewTest, DescribesWhyAnAddonFailed) {
  ApplySampleAddons();
  EXPECT_THAT(Squeezed(Quarx("addon describe loki").out),
              EndsWith("\n\nFailed Message\nTIME REASON MESSAGE\n"
                       "Mar 05,2024 14:03 UTC+0000 InstallationFailed no room\n"));
  // Helm's errors have several lines, and each is read; a long one continues on the next line.
  server.Patch("addons", "loki",
               R"(status: {conditions: [{type: Succeed, status: "False", reason: Failed,
      lastTransitionTime: "2024-03-05T14:03:20Z", message: "helm: failed:\n\e[2J* pod \u009b\n* )" +
                   Repeat("x", 130) + R"(\n"}]})");
  // Lines break after 120 columns: "* " and 118 of the 130 x fill the first, and 12 are left for
  // the next. Control characters of the server's text are shown in a visible form, not sent to the
  // terminal.
  EXPECT_THAT(
      Squeezed(Quarx("addon describe loki").out),
      EndsWith(
          "\nTIME REASON MESSAGE\nMar 05,2024 14:03 UTC+0000 Failed helm: failed:\n^[[2J* pod \\u009b\n* " +
          Repeat("x", 118) + "\n" + Repeat("x", 12) + "\n"));
  // With no failed condition the whole section is absent, its title included.
  server.Patch("addons", "loki", "status: {conditions: [{type: Checked, status: 'True'}]}");
  EXPECT_THAT(Quarx("addon describe loki"), AllOf(Succeeds(), Not(Succeeds("Failed Message"))));
}

}  // namespace
}  // namespace quarx
