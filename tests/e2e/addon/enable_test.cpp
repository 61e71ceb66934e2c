#include "tests/e2e/addon/fixture.h"
#include "tests/support/plugins.h"

namespace quarx {
namespace {

class EnableTest : public AddonTest {
 protected:
  EnableTest() {
    ApplySampleAddons();
    env["QUARX_KREW_INDEX_URL"] = index.url();
  }

  // The spec.install that enabling prometheus sends.
  Value InstallSentFor(const std::string& flags) {
    EXPECT_THAT(Quarx("addon enable prometheus " + flags), Succeeds("prometheus enabled"));
    return data::Get(server.Requests({.verb = "patch"}).back().document, {"spec", "install"});
  }

  Strings SetValuesAfter(const std::string& flags) {
    InstallSentFor(flags);
    return data::GetStrings(Get("addons", "prometheus"), {"spec", "helm", "installValues", "setValues"});
  }

  // Lets prometheus offer plug-ins from an index that is not configured yet.
  void OfferPlugins(const Strings& names) {
    const std::string archive = PluginArchive("running");
    charts.Serve("/plugin.tgz", archive);
    Array offers;
    for (const std::string& name : names) {
      const std::string manifest = PluginManifest(name, "v1.0.0", charts.Url("/plugin.tgz"), archive);
      plugin_index_.Commit({{"plugins/" + name + ".yaml", manifest}});
      offers.push_back(Object{{"name", name}, {"indexRepository", plugin_index_.url()}});
    }
    server.Patch("addons", "prometheus", "spec: {cliPlugins: " + data::ToJson(offers) + "}");
  }

  bool HasPluginHome() const { return FileExists(HomePath(".quarx/plugins")); }

 private:
  GitRepository plugin_index_;
};

TEST_F(EnableTest, SendsJustTheSettingsThatWereGiven) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "{enabled: true, resources: {}}"},
      {"--memory 512Mi/4Gi --storage 8Gi --replicas alertmanager:2",
       R"({enabled: true, persistentVolumeEnabled: true,
           resources: {requests: {memory: 512Mi, storage: 8Gi}, limits: {memory: 4Gi}},
           extras: [{name: alertmanager, replicas: 2, resources: {}}]})"},
      {"--cpu alertmanager:/1 --storage-class ' gateway :fast' --replicas 1 --replicas :2147483647",
       R"({enabled: true, replicas: 2147483647, resources: {},
           extras: [{name: gateway, storageClass: fast, resources: {}},
                    {name: alertmanager, resources: {requests: {cpu: "0"}, limits: {cpu: "1"}}}]})"},
      {"--storage 1.5Gi",
       "{enabled: true, persistentVolumeEnabled: true, resources: {requests: {storage: 1536Mi}}}"},
      {"--storage 1Gi --storage 0Gi",
       "{enabled: true, persistentVolumeEnabled: false, resources: {requests: {storage: null}}}"},
      {"--storage 0 --storage 1Gi",
       "{enabled: true, persistentVolumeEnabled: true, resources: {requests: {storage: 1Gi}}}"},
      {R"(--tolerations [{"key":"a"}] --tolerations gateway:[{"key":"b"}])",
       R"({enabled: true, tolerations: '[{"key":"a"}]', resources: {},
           extras: [{name: gateway, tolerations: '[{"key":"b"}]', resources: {}}]})"},
  };
  for (const auto& [flags, install] : cases) {
    // Each begins afresh, as the stored settings of an extra are sent with it.
    server.Patch("addons", "prometheus", "spec: {install: null}");
    EXPECT_EQ(InstallSentFor(flags), data::ParseYaml(install)) << flags;
  }
}

TEST_F(EnableTest, AStorageOfZeroRemovesTheOneThatWasSet) {
  ASSERT_THAT(Quarx("addon enable prometheus --storage 8Gi --memory 1Gi/2Gi --storage alertmanager:1Gi"),
              Succeeds("prometheus enabled"));
  EXPECT_THAT(Quarx("addon enable prometheus --storage 0 --storage alertmanager:0"),
              Succeeds("prometheus enabled"));
  EXPECT_THAT(Get("addons", "prometheus"), Holds(R"(spec: {install: {
      persistentVolumeEnabled: false, resources: {requests: {memory: 1Gi, storage: null}, limits: {memory: 2Gi}},
      extras: [{name: alertmanager, persistentVolumeEnabled: false, resources: {requests: null}}]}})"));
}

TEST_F(EnableTest, ASecondEnableKeepsWhatTheFirstSetForAnExtra) {
  ASSERT_THAT(Quarx("addon enable prometheus --replicas alertmanager:2 --storage alertmanager:1Gi"),
              Succeeds("prometheus enabled"));
  EXPECT_THAT(Quarx("addon enable prometheus --replicas gateway:1 --cpu alertmanager:1/2 --replicas 3"),
              Succeeds("prometheus enabled"));
  EXPECT_THAT(Get("addons", "prometheus"), Holds(R"(spec: {install: {replicas: 3, extras: [
      {name: alertmanager, replicas: 2, persistentVolumeEnabled: true,
       resources: {requests: {storage: 1Gi, cpu: "1"}, limits: {cpu: "2"}}},
      {name: gateway, replicas: 1, persistentVolumeEnabled: null}]}})"));
  EXPECT_THAT(Quarx("addon enable prometheus --cpu alertmanager:1/2"), Succeeds("enabled (no change)"));
}

// A second enable changes only what its flags set: every other key of a stored extra goes back as it was
// read, keys that this program does not model and quantities as they were written.
TEST_F(EnableTest, ASecondEnableChangesOnlyWhatItsFlagsSetInTheStoredExtras) {
  constexpr char kStored[] = R"([
      {name: alertmanager, replicas: 3, nodeSelector: {disk: ssd},
       resources: {requests: {storage: 1.5Gi, cpu: "0.5"}}},
      {name: gateway, storageClass: fast, priorityClassName: high, resources: {limits: {memory: 1.5Gi}}}])";
  const std::pair<std::string, std::string> cases[] = {
      {"--replicas 2", kStored},
      {"--replicas gateway:2",
       R"([{name: alertmanager, replicas: 3, nodeSelector: {disk: ssd},
            resources: {requests: {storage: 1.5Gi, cpu: "0.5"}}},
           {name: gateway, replicas: 2, storageClass: fast, priorityClassName: high,
            resources: {limits: {memory: 1.5Gi}}}])"},
      {"--replicas alertmanager:2 --storage alertmanager:0 --cpu alertmanager:500m/1",
       R"([{name: alertmanager, replicas: 2, persistentVolumeEnabled: false, nodeSelector: {disk: ssd},
            resources: {requests: {cpu: "0.5"}, limits: {cpu: "1"}}},
           {name: gateway, storageClass: fast, priorityClassName: high, resources: {limits: {memory: 1.5Gi}}}])"},
      {"--memory gateway:1Gi/2Gi --storage-class gateway:slow",
       R"([{name: alertmanager, replicas: 3, nodeSelector: {disk: ssd},
            resources: {requests: {storage: 1.5Gi, cpu: "0.5"}}},
           {name: gateway, storageClass: slow, priorityClassName: high,
            resources: {requests: {memory: 1Gi}, limits: {memory: 2Gi}}}])"},
  };
  for (const auto& [flags, extras] : cases) {
    server.Patch("addons", "prometheus",
                 fmt::format("spec: {{install: {{enabled: true, extras: {}}}}}", kStored));
    InstallSentFor(flags);
    EXPECT_EQ(data::Get(Get("addons", "prometheus"), {"spec", "install", "extras"}), data::ParseYaml(extras))
        << flags;
  }
  // One that the flags leave alone goes back even when it is no map at all.
  server.Patch("addons", "prometheus",
               "spec: {install: {extras: [null, {name: alertmanager, replicas: 3}]}}");
  InstallSentFor("--replicas alertmanager:2");
  EXPECT_EQ(data::Get(Get("addons", "prometheus"), {"spec", "install", "extras"}),
            data::ParseYaml("[null, {name: alertmanager, replicas: 2}]"));
}

TEST_F(EnableTest, ABadSettingChangesNothing) {
  OfferPlugins({"peek"});
  const std::pair<std::string, std::string> cases[] = {
      {"--memory 512Mi", "error: wrong flag value --memory=512Mi\n"},
      {"--cpu gateway:1/x", "wrong flag value --cpu=1/x, with error "},
      {"--storage lots", "wrong flag value --storage=lots, with error "},
      {"--replicas x", "wrong flag value --replicas=x, with error "},
      {"--replicas -1", "wrong flag value --replicas=-1 replica count value"},
      {"--replicas 2147483648", "replica count exceed max. value (2147483647) "},
      {"--replicas 99999999999999999999", "parsing \"99999999999999999999\": value out of range"},
      {"--replicas 1 --cpu foo:1/2", "invalid extra item name [foo]"},
      {"--storage-class a/b:c", "invalid extra item name [a/b]"},
      {"--storage -1Gi", "error: wrong flag value --storage=-1Gi, a size may not be negative\n"},
      {"--storage gateway:-1", "wrong flag value --storage=-1, a size may not be negative"},
      {"--cpu 2/1", "error: wrong flag value --cpu=2/1, the request is above the limit\n"},
      {"--memory gateway:2Gi/1Gi", "wrong flag value --memory=2Gi/1Gi, the request is above the limit"},
      {"--memory -1Gi/", "wrong flag value --memory=-1Gi/, a quantity may not be negative"},
      {"--cpu 1/-2", "wrong flag value --cpu=1/-2, a quantity may not be negative"},
      {"--tolerations [", "error: wrong flag value --tolerations=[, with error "},
      {"--tolerations gateway:{}", "wrong flag value --tolerations={}, not a JSON list of tolerations"},
      {"--tolerations [1]", "not a JSON list of tolerations"},
      // The colons of a malformed JSON text do not end an extra's name.
      {R"(--tolerations '{"key":"a"}')", R"(wrong flag value --tolerations={"key":"a"}, not a JSON list)"},
      {R"(--tolerations '[{"key":"a"}')", R"(wrong flag value --tolerations=[{"key":"a"}, with error )"},
      {R"(--tolerations '[{"key":"a"},1]')", R"(wrong flag value --tolerations=[{"key":"a"},1], not a JSON)"},
      {R"(--tolerations 'foo:[{"key":"a"}]')", "invalid extra item name [foo]"},
      {"--dry-run=maybe", "maybe"},
  };
  for (const auto& [flags, message] : cases) {
    EXPECT_THAT(Quarx("addon enable prometheus " + flags), Fails(message));
  }
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_FALSE(HasPluginHome());
}

TEST_F(EnableTest, TheImageRegistryJoinsTheHelmValuesOnce) {
  EXPECT_THAT(SetValuesAfter(""), ElementsAre("retention=7d"));
  env["QUARX_IMAGE_REGISTRY"] = "mirror";
  EXPECT_THAT(SetValuesAfter(""), ElementsAre("retention=7d", "image.registry=mirror"));
  EXPECT_THAT(SetValuesAfter(""), ElementsAre("retention=7d", "image.registry=mirror"));
  EXPECT_THAT(SetValuesAfter("--set a=1,b=2"), ElementsAre("a=1,b=2", "image.registry=mirror"));
  EXPECT_THAT(SetValuesAfter("--set image.registry=mine"), ElementsAre("image.registry=mine"));
}

TEST_F(EnableTest, OnlyForceOverridesTheSelectorsAndItInstallsNoPlugins) {
  OfferPlugins({"peek"});
  const auto refused = Fails("addon [prometheus] INSTALLABLE-SELECTOR has no matching requirement");
  env["QUARX_KUBE_PROVIDER"] = "Kind";
  EXPECT_THAT(Quarx("addon enable prometheus"), refused);
  env.erase("QUARX_KUBE_PROVIDER");
  server.SetVersion("v1.29.0+k3s1");
  EXPECT_THAT(Quarx("addon enable prometheus"), refused);
  EXPECT_THAT(Writes(), IsEmpty());

  EXPECT_THAT(Quarx("addon enable prometheus --force"), Succeeds("prometheus enabled\n"));
  EXPECT_FALSE(HasPluginHome());
}

TEST_F(EnableTest, AnEditChangesAndRemovesSettings) {
  env["EDITOR"] =
      WriteScript("editor", R"(sed -i 's/replicas: 7/replicas: 9/; /storageClass: quick/d' "$1")");
  EXPECT_THAT(Quarx("addon enable prometheus --replicas 7 --storage-class quick --edit", "yes\n"),
              Succeeds("prometheus enabled\n"));
  EXPECT_THAT(Get("addons", "prometheus"),
              Holds("spec: {install: {enabled: true, replicas: 9, storageClass: null}}"));
}

TEST_F(EnableTest, AFailedAddonOnlyLosesItsPhase) {
  EXPECT_THAT(Quarx("addon enable loki prometheus --replicas 3"),
              Succeeds("patching addon 'status.phase=Failed' to 'status.phase=' will result"));
  EXPECT_THAT(Writes(), ElementsAre("patch addons/status loki", "patch addons prometheus"));
  EXPECT_THAT(Get("addons", "loki"), Holds("{spec: {install: null}, status: {phase: null}}"));
}

TEST_F(EnableTest, InstallsPluginsFromOneNewIndexAndGoesOnWhenThatFails) {
  OfferPlugins({"peek", "poke"});
  EXPECT_THAT(Quarx("addon enable prometheus"),
              AllOf(Succeeds("prometheus enabled"), Not(Succeeds("failed"))));
  EXPECT_THAT(Quarx("peek"), Succeeds("running"));
  EXPECT_THAT(Quarx("poke"), Succeeds("running"));
  EXPECT_THAT(ListDirectory(HomePath(".quarx/plugins/index")), ElementsAre("default", "index", "krew"));

  server.Patch("addons", "prometheus", "spec: {cliPlugins: [{name: other, indexRepository: /gone/away}]}");
  EXPECT_THAT(Quarx("addon enable prometheus"),
              AllOf(Succeeds("failed to install/upgrade plugins: "), Succeeds("enabled (no change)")));
}

TEST_F(EnableTest, ADryRunInstallsAndRegistersNothing) {
  OfferPlugins({"peek"});
  Publish({{"mysql", "1.0.0"}});
  EXPECT_THAT(Quarx("addon enable prometheus mysql --dry-run=client"), Succeeds("mysql enabled (dry run)"));
  EXPECT_THAT(Quarx("addon enable prometheus mysql --dry-run=server"), Succeeds("enabled (server dry run)"));
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(charts.Paths(), IsEmpty());
  EXPECT_FALSE(HasPluginHome());

  EXPECT_THAT(Quarx("addon enable mysql"), Succeeds("cluster type \"mysql\" register successful"));
}

TEST_F(EnableTest, DisablingAnAddonInUseTakesItsName) {
  ApplyCluster("orders", "mysql", "{componentSpecs: [{name: db, replicas: many}]}");
  ApplyCluster("users", "mysql");
  ApplyCluster("cache", "redis");
  const ProgramResult refused = Quarx("addon disable mysql", "yes\n");
  EXPECT_THAT(refused, Fails());
  EXPECT_THAT(refused.out, StartsWith("There are addons are being used by clusters:\n"
                                      "cluster name: orders namespace: shop addon: mysql\n"
                                      "cluster name: users namespace: shop addon: mysql\n"
                                      "In used addons [mysql] to be deleted\n"));
  EXPECT_THAT(Writes(), IsEmpty());

  EXPECT_THAT(Quarx("addon disable mysql --auto-approve --dry-run=client"), Succeeds("disabled (dry run)"));
  EXPECT_THAT(Quarx("addon disable mysql", "mysql\n"), Succeeds("mysql disabled\n"));
  EXPECT_THAT(Get("addons", "mysql"), Holds("spec: {install: {enabled: false, replicas: 2}}"));
}

TEST_F(EnableTest, DisablingStopsQuietlyAtAnAddonThatIsDisabled) {
  const ProgramResult result = Quarx("addon disable prometheus mysql");
  EXPECT_THAT(result, Fails());
  EXPECT_EQ(result.out + result.err, "addons.extensions.dorvane.io/prometheus is already disabled\n");
  EXPECT_THAT(Writes(), IsEmpty());
}

// The list of extras is read, merged and sent whole: a change that another client makes to the add-on in
// between is refused rather than undone, and then merged by a second try. What names no extra sends no list.
TEST_F(EnableTest, AConcurrentChangeToTheExtrasIsNotUndone) {
  ASSERT_THAT(Quarx("addon enable prometheus --replicas alertmanager:2"), Succeeds());
  const auto change_before_patch = [&](std::string_view extras) {
    server.OnRequest({.verb = "patch", .resource = "addons"},
                     [&, extras = std::string(extras),
                      changed = false](const ApiRequest&) mutable -> std::optional<HttpResponse> {
                       if (!std::exchange(changed, true)) {
                         server.Patch("addons", "prometheus", "spec: {install: {extras: " + extras + "}}");
                       }
                       return std::nullopt;
                     });
  };
  const auto extras = [&] { return data::Get(Get("addons", "prometheus"), {"spec", "install", "extras"}); };

  change_before_patch("[{name: alertmanager, replicas: 2}, {name: gateway, replicas: 5}]");
  EXPECT_THAT(Quarx("addon enable prometheus --cpu alertmanager:1/2"),
              Fails("addon prometheus was changed by another client after it was read"));
  EXPECT_THAT(extras(), Holds("[{name: alertmanager, replicas: 2}, {name: gateway, replicas: 5}]"));
  EXPECT_THAT(Quarx("addon enable prometheus --cpu alertmanager:1/2"), Succeeds("prometheus enabled"));
  EXPECT_THAT(extras(), Holds(R"([{name: alertmanager, replicas: 2, resources: {requests: {cpu: "1"}}},
                                  {name: gateway, replicas: 5}])"));

  change_before_patch("[{name: gateway, replicas: 6}]");
  EXPECT_THAT(Quarx("addon enable prometheus --replicas 3"), Succeeds("prometheus enabled"));
  EXPECT_THAT(extras(), Holds("[{name: gateway, replicas: 6}]"));
  EXPECT_THAT(server.Requests({.verb = "patch"}).back().document, Holds("{metadata: null}"));
}

}  // namespace
}  // namespace quarx
