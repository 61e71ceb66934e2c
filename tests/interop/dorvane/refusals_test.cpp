// What helm's upgrade and install refuse for a history or a chart, quarx refuses before its first write.
#include "tests/support/platform.h"

namespace quarx {
namespace {

constexpr char kDamaged[] = "H4sIdamaged";

// A revision of a history: its status, and whether its record can be read.
struct Stored {
  const char* status;
  bool damaged = false;
};

class RefusalsTest : public PlatformTest {
 protected:
  void SetUp() override {
    REQUIRE_PEER("helm");
    server.SetVersion("v1.24.0");
    PublishFaultyCharts();
    ASSERT_THAT(Helm("repo add dorvane " + files.Url()), Succeeds());
  }

  void SetHistory(const std::vector<Stored>& history) {
    for (const Value& secret : server.List("secrets")) {
      if (data::GetString(secret, {"metadata", "labels", "owner"}) != "helm") continue;
      server.Remove("secrets", data::GetString(secret, {"metadata", "name"}),
                    data::GetString(secret, {"metadata", "namespace"}));
    }
    for (size_t i = 0; i < history.size(); ++i) {
      StoreRevision(static_cast<int>(i + 1), history[i].status, "1.0.2",
                    history[i].damaged ? std::optional<std::string_view>(kDamaged) : std::nullopt);
    }
    server.ClearRequests();
  }

  // Whether quarx did as helm did, on the same history; when quarx refused, it wrote nothing.
  void Compare(const std::vector<Stored>& history, const std::string& helm, const std::string& quarx,
               const std::string& trace) {
    SetHistory(history);
    const bool helm_ok = Helm(helm).ok();
    SetHistory(history);
    const ProgramResult ours = Quarx(quarx, "Yes\n");
    EXPECT_EQ(ours.ok(), helm_ok) << trace << "\n" << ours.out << ours.err;
    if (!ours.ok()) {
      EXPECT_THAT(Writes(), IsEmpty()) << trace;
    }
  }
};

TEST_F(RefusalsTest, UpgradesAsHelmDoes) {
  Install();
  const std::vector<Stored> histories[] = {
      {{"deployed"}},
      {{"superseded"}},
      {{"superseded"}, {"failed"}},
      {{"deployed"}, {"failed"}},
      {{"deployed"}, {"pending-upgrade"}},
      {{"pending-install"}},
      {{"uninstalled"}},
      {{"deployed", true}, {"failed"}},
      {{"deployed", true}},
      {{"deployed"}, {"failed", true}},
  };
  for (const std::vector<Stored>& history : histories) {
    std::string trace;
    for (const Stored& stored : history)
      trace += fmt::format("{}{} ", stored.status, stored.damaged ? "!" : "");
    Compare(history, "upgrade dorvane dorvane/dorvane -n dv-system --version 1.1.0",
            "dorvane upgrade --version 1.1.0 --auto-approve --wait=false", trace);
  }
  for (const auto& [arguments, refusal] : kChartFaults) {
    const std::string helm = ReplaceAll(arguments, "--check=false", "");
    Compare({{"deployed"}}, "upgrade dorvane dorvane/dorvane -n dv-system " + helm,
            fmt::format("dorvane upgrade --auto-approve --wait=false {}", arguments), arguments);
  }
}

TEST_F(RefusalsTest, InstallsAsHelmDoes) {
  for (const char* status : {"uninstalled", "failed", "superseded", "pending-install"}) {
    Compare({{status}}, "install dorvane dorvane/dorvane -n dv-system --create-namespace --version 1.0.2",
            "dorvane install --force --wait=false --version 1.0.2", status);
  }
  for (const auto& [arguments, refusal] : kChartFaults) {
    const std::string helm = ReplaceAll(arguments, "--check=false", "");
    Compare({}, "install dorvane dorvane/dorvane -n dv-system --create-namespace " + helm,
            fmt::format("dorvane install --force --wait=false {}", arguments), arguments);
  }
}

// What a chart's objects meet on the server: where helm refuses, quarx refuses with the same words before any
// write, its own definitions and the stop of the operators among them.
TEST_F(RefusalsTest, RefusesWhatTheObjectsMeetAsHelmDoes) {
  PublishObjectFaults();
  ASSERT_THAT(Helm("repo update"), Succeeds());
  Install();
  const struct {
    const char* helm;
    const char* quarx;
  } operations[] = {
      {"upgrade dorvane dorvane/dorvane -n dv-system", "dorvane upgrade --auto-approve --wait=false"},
      // The definitions that helm is given would be taken for those of an earlier installation.
      {"install dorvane dorvane/dorvane -n dv-system --create-namespace",
       "dorvane install --force --wait=false --check=false"},
  };
  for (const auto& [helm, quarx] : operations) {
    // helm is given the definitions that quarx puts in place before the chart.
    if (*helm == 'i') {
      ASSERT_THAT(Quarx("dorvane uninstall --auto-approve"), Succeeds());
      Apply(ReadFile(SourcePath("tests/support/platform/dorvane_crds.yaml")));
      ASSERT_THAT(Helm("repo add dorvane " + files.Url()), Succeeds());
    }
    for (const ObjectFault& fault : kObjectFaults) {
      const std::string trace = fmt::format("{} {}", helm, fault.version);
      PrepareObjectFault(fault);
      const ProgramResult theirs =
          Helm(fmt::format("{} --version {} {}", helm, fault.version, fault.arguments));
      EXPECT_THAT(theirs, Fails(fault.refusal)) << trace;
      server.ClearRequests();
      const ProgramResult ours =
          Quarx(fmt::format("{} --version {} {}", quarx, fault.version, fault.arguments));
      EXPECT_THAT(ours, Fails(fault.refusal)) << trace;
      EXPECT_THAT(Writes(), IsEmpty()) << trace;
      if (fault.terminating)
        server.Patch("namespaces", "dv-system", "{metadata: {deletionTimestamp: null}}", "");
    }
  }
}

// The definitions of 1.0.17 no longer serve an object of the current revision. helm, which does not put
// them in place, goes on; quarx, which would, refuses before it does.
TEST_F(RefusalsTest, RefusesBeforeItsDefinitionsWhatTheyWouldLeaveUnserved) {
  PublishDroppedVersion();
  ASSERT_THAT(Helm("repo update"), Succeeds());
  Install("--version 1.0.16");
  const ProgramResult ours = Quarx("dorvane upgrade --auto-approve --wait=false --version 1.0.17");
  EXPECT_THAT(ours, Fails("no matches for kind \"Cluster\" in version \"apps.dorvane.io/v1alpha1\""));
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Helm("upgrade dorvane dorvane/dorvane -n dv-system --version 1.0.17"), Succeeds());
}

}  // namespace
}  // namespace quarx
