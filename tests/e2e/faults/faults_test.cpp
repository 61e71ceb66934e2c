// Runs each command once undisturbed, and then again and again with a fault in the way of one of the requests
// that it made. Every run has a server and a home of its own.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <future>
#include <set>

#include "lib/base/parallel.h"
#include "tests/support/charts.h"
#include "tests/support/platform.h"
#include "tests/support/server/platform.h"

namespace quarx {
namespace {

// SetUp() acts on this: kInstalled runs the whole install, kOnlyKinds registers just the kinds of
// the platform, and kAbsent does neither.
enum class Platform { kAbsent, kInstalled, kOnlyKinds };

// What the server holds at the start. The manifests are those of the tests beside this folder.
struct Scene {
  // A scene that names manifests alone gets the kinds through this default, and SetUp() registers
  // them before it applies the manifests.
  Platform platform = Platform::kOnlyKinds;
  // Paths below tests/e2e/, separated by spaces and applied from left to right.
  std::string_view manifests = {};
};

constexpr Scene kBare{Platform::kAbsent};
constexpr Scene kInstalled{Platform::kInstalled};
constexpr Scene kShop{.manifests = "cluster/testdata/shop.yaml"};
constexpr Scene kOps{
    .manifests = "ops/testdata/clusters.yaml ops/testdata/definitions.yaml faults/testdata/request.yaml"};
constexpr Scene kConfig{.manifests = "config/testdata/cluster.yaml"};
constexpr Scene kBackups{.manifests = "backup/testdata/objects.yaml backup/testdata/providers.yaml"};
constexpr Scene kAddons{.manifests = "addon/testdata/addons.yaml faults/testdata/platform.yaml"};
constexpr Scene kDefinitions{.manifests = "definition/testdata/definitions.yaml"};
constexpr Scene kLegacy{.manifests = "upgrade_to_v1/testdata/related.yaml faults/testdata/legacy.yaml"};

// One command with its starting state. The command must succeed when undisturbed, since the trials
// are derived from that run.
struct Case {
  Scene scene;
  std::string_view command;
  // With this in its output, the command may succeed although a write is missing.
  std::string_view warning = {};
};

// The first two words of a command become the name of its test, so no two rows may share them:
// GoogleTest refuses duplicate names.
constexpr Case kCases[] = {
    {kInstalled, "version"},
    {kBare, "dorvane install --force --timeout 300ms"},
    {kInstalled, "dorvane upgrade --version 1.1.0 --auto-approve --timeout 300ms"},
    {kInstalled, "dorvane config --set replicaCount=2"},
    {kInstalled, "dorvane describe-config"},
    {kInstalled, "dorvane status --all"},
    {kInstalled, "dorvane uninstall --auto-approve --timeout 300ms", "the release was removed by force"},

    {kShop, "cluster create mysql new"},
    {kShop, "cluster list"},
    {kShop, "cluster list-instances shop"},
    {kShop, "cluster describe shop"},
    {kShop, "cluster label shop tier=gold"},
    {kShop, "cluster update shop --termination-policy WipeOut"},
    {kShop, "cluster delete shop --auto-approve"},
    {kLegacy, "cluster upgrade-to-v1 m"},

    {kOps, "cluster restart solo --auto-approve"},
    {kOps, "cluster scale-out c1 --components mysql --replicas 1 --auto-approve"},
    {kOps, "cluster vscale c1 --components mysql --cpu 500m --memory 1Gi --auto-approve"},
    {kOps, "cluster volume-expand c1 --components mysql -t data --storage 10Gi --auto-approve"},
    {kOps, "cluster stop solo --auto-approve"},
    {kOps, "cluster custom-ops set-quota solo --byte-rate 1"},
    {kOps, "cluster list-ops"},
    {kOps, "cluster describe-ops grow"},
    {kOps, "cluster cancel-ops grow --auto-approve"},
    {kOps, "cluster delete-ops --name grow --force --auto-approve"},

    {kConfig, "cluster configure mycluster --components mysql --set max_connections=200 --auto-approve"},
    {kConfig, "cluster describe-config mycluster --components mysql"},

    {kBackups, "cluster backup c1 --method xtra"},
    {kBackups, "dataprotection restore full --cluster copy"},
    {kBackups, "dataprotection list-backups"},
    {kBackups, "dataprotection describe-backup full"},
    {kBackups, "dataprotection delete-backup full --auto-approve"},
    {kBackups, "backuprepo create spare --provider s3 --bucket b --access-key-id a --secret-access-key s",
     "failed to set the owner of the credential secret"},
    {kBackups, "backuprepo update main --access-key-id new --default=false"},
    {kBackups, "backuprepo describe main"},

    {kAddons, "addon list"},
    {kAddons, "addon install tide --version 1.0.0 --path offered"},
    {kAddons, "addon enable prometheus"},
    {kAddons, "addon disable mysql"},
    {kAddons, "addon purge mysql --versions 0.9.1 --auto-approve"},
    {kAddons, "addon uninstall mysql --auto-approve"},

    {kDefinitions, "clusterdefinition list"},
    {kDefinitions, "componentdefinition list"},
    {kDefinitions, "componentversion list"},
    {kDefinitions, "ops-definition list"},
};

// GoogleTest finds this by its name and argument type, and prints the command instead of the bytes
// of the struct.
void PrintTo(const Case& row, std::ostream* out) { *out << row.command; }

struct Hazard {
  std::string_view name;
  Fault fault;
  // Added to the command in runs with this hazard. A stalled request needs a short timeout of its
  // own, or the program could still be waiting when RunWithDeadline() kills it.
  std::string_view flags = {};
};

// One more run of the command, with one hazard in the way of one request.
struct Trial {
  // Kept by value, because the list of hazards is local to TrialsFor() and ends with it.
  Hazard hazard;
  // Of the request that meets it.
  size_t index = 0;
};

// Every request meets every hazard, except in the commands that make dozens: to keep those quick, the
// hazards take turns, and only the first write of each verb meets them all.
std::vector<Trial> TrialsFor(const std::vector<ApiRequest>& requests) {
  // With 12 requests there are 36 trials. With 20 requests, among them the first "create" and the
  // first "patch", there are 18 single trials and 2 times 3 more, so 24.
  constexpr size_t kFewRequests = 12;
  const std::vector<Hazard> hazards = {{"refused", Fault::Refuse(500)},
                                       {"stalled", Fault::Stall(), "--request-timeout 300ms"},
                                       {"cut", Fault::Cut()}};
  std::vector<Trial> trials;
  std::set<std::string> verbs;
  for (size_t index = 0; index < requests.size(); ++index) {
    const ApiRequest& request = requests[index];
    // The insertion succeeds for a verb not seen before. It comes after IsWrite(), so reads never
    // enter the set.
    if (requests.size() <= kFewRequests || (request.IsWrite() && verbs.insert(request.verb).second)) {
      for (const Hazard& hazard : hazards) trials.push_back({hazard, index});
    } else {
      // The turn follows the position of the request: index 7 gives 7 % 3 = 1, which is "stalled".
      trials.push_back({hazards[index % hazards.size()], index});
    }
  }
  return trials;
}

// What the program returned, and what its server recorded during the run.
struct Outcome {
  ProgramResult result;
  std::vector<ApiRequest> requests;
};

// Such as "create secrets", sorted. Names are left out, since some are generated.
Strings WritesOf(const std::vector<ApiRequest>& requests) {
  Strings writes;
  for (const ApiRequest& request : requests) {
    if (request.IsWrite()) writes.push_back(request.verb + " " + request.ResourcePath());
  }
  // ExpectSoundEnd() passes these lists to set_difference, which needs both of them sorted.
  // Duplicates stay, so a command that creates two secrets has to do so twice.
  std::ranges::sort(writes);
  return writes;
}

// A program that hangs is killed.
ProgramResult RunWithDeadline(const Program& program) {
  // The wait happens on another thread, so that this one can watch the clock.
  Process process(program);
  std::future<ProgramResult> result = std::async(std::launch::async, [&] { return process.Wait(); });
  // Once the process is killed, Wait() can return, and get() below still collects a result for the
  // checks.
  if (result.wait_for(std::chrono::minutes(1)) == std::future_status::timeout) process.Signal(SIGKILL);
  return result.get();
}

// The constructor and SetUp() build the scene once per test and keep its objects. RunCommand()
// then puts them on a fresh server for each run, so a run never sees what another has changed.
class FaultsTest : public PlatformTest, public ::testing::WithParamInterface<Case> {
 protected:
  // What "addon install" takes from elsewhere than the server.
  FaultsTest() {
    // The row "addon install tide" names this folder with "--path offered".
    Write("offered/tide.yaml", ReadFile(SourcePath("tests/e2e/faults/testdata/tide.yaml")));
    ServeCharts(addon_charts_,
                {{"tide-cluster",
                  "1.0.0",
                  {{"values.yaml", "replicas: 1"},
                   {"values.schema.json", R"({"properties": {"replicas": {"type": "integer"}}})"},
                   {"templates/cluster.yaml", "{apiVersion: apps.dorvane.io/v1, kind: Cluster}"}}}});
    env["QUARX_ADDON_CHART_REPO_URL"] = addon_charts_.Url();
  }

  // The kinds or the install come first, then the manifests, and last the objects are collected,
  // so that they hold the finished scene.
  void SetUp() override {
    const Scene& scene = GetParam().scene;
    if (scene.platform == Platform::kInstalled) Install();
    if (scene.platform == Platform::kOnlyKinds) InstallPlatformKinds(server);
    for (const std::string& file : SplitWords(scene.manifests)) {
      Apply(ReadFile(SourcePath("tests/e2e/" + file)));
    }

    // Definitions stand first and are therefore put on a copy before the objects of their kinds.
    // An object of a built-in kind that is not in this list would be missing from the copies.
    Strings resources = SplitWords(
        "customresourcedefinitions namespaces nodes configmaps secrets services serviceaccounts clusterroles "
        "deployments pods persistentvolumeclaims");
    // Adds the resource of each definition, so custom objects are collected without being named
    // here.
    for (std::string& name : Names("customresourcedefinitions")) resources.push_back(std::move(name));
    for (const std::string& resource : resources) {
      std::ranges::move(server.List(resource), std::back_inserter(objects_));
    }
  }

  // Runs several times at once in the parallel trials. It only reads the fixture, and whatever a
  // run changes belongs to its own server and home. Without a trial nothing is injected.
  Outcome RunCommand(const std::optional<Trial>& trial = std::nullopt) const {
    ApiServer copy;
    for (const Value& object : objects_) copy.Put(object);
    // Comes after the last object is in place, and before the fault is injected and the program
    // starts.
    copy.RunControllers();
    RunAddonController(copy);
    if (trial) {
      // The index counts from 0 and the server from 1, so index 0 becomes first = 1. With a count
      // of 1 a repeated request gets through, which lets a command recover.
      copy.Inject({}, trial->hazard.fault, {.first = static_cast<int>(trial->index) + 1, .count = 1});
    }

    const TempDirectory home("run-", HomePath());
    if (GetParam().scene.platform == Platform::kInstalled) {
      // Where the install has noted the chart repository.
      for (const char* folder : {".cache", ".config"}) {
        std::filesystem::copy(HomePath(folder), JoinPath(home.path(), folder),
                              std::filesystem::copy_options::recursive);
      }
    }
    Program program =
        InHome(BuiltProgram("quarx"),
               fmt::format("{} {}", GetParam().command, trial ? trial->hazard.flags : ""), "yes\n");
    // Set after InHome() has built the program, so that these values win and the run finds its own
    // home and the copy of the server.
    program.env["HOME"] = home.path();
    program.env["KUBECONFIG"] = JoinPath(home.path(), "kubeconfig");
    WriteFile(program.env["KUBECONFIG"], copy.Kubeconfig(), 0600);
    // The parts of a braced list are evaluated from left to right, so the requests are read after
    // the program has ended.
    return {RunWithDeadline(program), copy.Requests()};
  }

  // Success must mean that the server has carried out all the writes of an undisturbed run.
  void ExpectSoundEnd(const Trial& trial, const Strings& needed_writes) const {
    const auto& [hazard, index] = trial;
    auto [result, requests] = RunCommand(trial);
    // A disturbed run may take a shorter way: with index 5 and just 4 requests sent, the fault met
    // nothing.
    const bool met = index < requests.size();
    SCOPED_TRACE(fmt::format("request {} ({}) was {}, and the end was {}", index + 1,
                             met ? requests[index].method + " " + requests[index].path : "never sent",
                             hazard.name, ::testing::PrintToString(result)));
    const std::string output = result.out + result.err;
    // Statuses 0 and 1 are the two regular ends.
    EXPECT_LE(result.status, 1) << "it crashed or hung";
    EXPECT_FALSE(Contains(output, "internal error:"));
    if (!result.ok()) {
      // A failure is a sound end as long as it says something, and its writes are not compared.
      EXPECT_NE(output, "") << "it failed without a word";
      return;
    }
    // The command has told the user that something is missing, so the comparison of writes does
    // not apply.
    if (!GetParam().warning.empty() && Contains(output, GetParam().warning)) return;

    // The server records the request even when the fault kept it from being carried out, so that
    // record must not count. If "create secrets" was refused and then repeated, two are recorded,
    // one is erased and one remains, which is enough. Without the check of "met" the erasure could
    // go past the end.
    if (met && !hazard.fault.takes_effect) requests.erase(requests.begin() + index);
    Strings missing;
    // Counts duplicates: two needed and one found leaves one missing. Additional writes of the
    // disturbed run are ignored.
    std::ranges::set_difference(needed_writes, WritesOf(requests), std::back_inserter(missing));
    EXPECT_THAT(missing, IsEmpty()) << "it reported success without these writes";
  }

 private:
  FileServer addon_charts_;
  // Filled in SetUp() and read by the runs.
  std::vector<Value> objects_;
};

TEST_P(FaultsTest, NoCrashHangOrFalseSuccess) {
  const Outcome undisturbed = RunCommand();
  // A fatal check, because the trials and the needed writes mean nothing if the plain run fails.
  ASSERT_THAT(undisturbed.result, Succeeds());
  ASSERT_THAT(undisturbed.requests, Not(IsEmpty()));
  const Strings needed_writes = WritesOf(undisturbed.requests);

  const std::vector<Trial> trials = TrialsFor(undisturbed.requests);
  ForEachInParallel(trials.size(), [&](size_t index) { ExpectSoundEnd(trials[index], needed_writes); });
}

// "cluster_list_ops" for "cluster list-ops".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  Strings words = SplitWords(info.param.command);
  // The minimum keeps "version" at one word. Resizing it to two would add an empty word and give
  // "version_".
  words.resize(std::min<size_t>(words.size(), 2));
  // Names of GoogleTest parameters may hold letters, digits and underscores, but no hyphens.
  return ReplaceAll(Join(words, "_"), "-", "_");
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultsTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace quarx
