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

}  // namespace
}  // namespace quarx
