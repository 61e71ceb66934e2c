// Releases, repositories and registries are shared with the real helm.
#include <map>
#include <thread>

#include "lib/base/regex.h"
#include "lib/base/signals.h"
#include "src/util/helm/install.h"
#include "src/util/helm/repo.h"
#include "tests/support/charts.h"

namespace quarx::util::helm {
namespace {

// Lets the helm program and the helm functions of quarx work on the same releases, repositories
// file and registry: what one side writes, the other reads, changes or removes. SetUp has helm
// create the chart app and adds a ConfigMap that is a hook; config and opts are ready for a
// release r of that chart, and a test sets the values in opts before it installs or upgrades.
// Where both sides write at once, the two are run as programs and the file they share is read
// afterwards.
class RealHelmTest : public HelmTest {
 protected:
  void SetUp() override {
    REQUIRE_PEER("helm");
    server.RunControllers();
    ASSERT_THAT(Helm("create app"), Succeeds());
    Write("app/templates/hook.yaml", R"(apiVersion: v1
kind: ConfigMap
metadata:
  name: hook
  annotations: {helm.sh/hook: "post-install,post-upgrade,pre-delete", helm.sh/hook-weight: "3"}
)");
  }

  Config config = NewConfig("default", "", "", false);
  InstallOpts opts{.name = "r", .chart = HomePath("app"), .namespace_ = "default", .wait = true};
};

TEST_F(RealHelmTest, ItReadsAndRollsBackWhatWeInstalled) {
  opts.value_opts.values = {"replicaCount=2"};
  opts.Install(config);
  EXPECT_THAT(Helm("list"), Succeeds("deployed\tapp-0.1.0"));
  EXPECT_THAT(Helm("get values r -o json"), Succeeds(R"({"replicaCount":2})"));
  EXPECT_THAT(Helm("get notes r"), Succeeds("Get the application URL"));
  // A release keeps its hooks apart from its manifest, hence --no-hooks.
  EXPECT_EQ(std::string(Trim(Helm("get manifest r").out)),
            Trim(Helm("template r app --set replicaCount=2 --no-hooks").out));

  opts.value_opts.values = {"replicaCount=3"};
  opts.Upgrade(config);
  EXPECT_THAT(Helm("history r"), Succeeds("superseded"));
  // Revision 1 had two replicas and the upgrade made them three, so two again shows that helm
  // could use the record written by the install.
  EXPECT_THAT(Helm("rollback r 1"), Succeeds());
  EXPECT_THAT(Get("deployments", "r-app"), Holds("spec: {replicas: 2}"));
  // The hook also runs before a deletion. With its ConfigMap taken away first, the one found at
  // the end can only have been made by the uninstall, which leaves what hooks made in place.
  server.Remove("configmaps", "hook");
  EXPECT_THAT(Helm("uninstall r"), Succeeds());
  EXPECT_THAT(Names("deployments"), IsEmpty());
  EXPECT_THAT(Names("configmaps"), ElementsAre("hook"));
}

TEST_F(RealHelmTest, WeUpgradeAndUninstallWhatItInstalled) {
  ASSERT_THAT(Helm("install r app --set replicaCount=2 --labels team=db"), Succeeds());
  opts.value_opts.values = {"serviceAccount.create=false"};
  opts.Upgrade(config);
  // The upgrade sets nothing but serviceAccount.create, so the 2 is a value carried over from
  // helm's install. Without an account of its own the chart falls back to the one named default.
  EXPECT_THAT(Get("deployments", "r-app"),
              Holds("spec: {replicas: 2, template: {spec: {serviceAccountName: default}}}"));
  EXPECT_THAT(Names("serviceaccounts"), IsEmpty());
  // The label was given to revision 1 only; finding revision 2 by it shows that the upgrade kept
  // it.
  EXPECT_THAT(Helm("list --selector team=db -o json"), Succeeds(R"("revision":"2")"));

  opts.Uninstall(config);
  EXPECT_THAT(Names("services"), IsEmpty());
  EXPECT_THAT(Helm("list --all -o json"), Succeeds("[]"));
}

TEST_F(RealHelmTest, RepositoriesAreShared) {
  ASSERT_THAT(Helm("package app -d repo"), Succeeds());
  // The index lists the archives in the folder, so the chart must be packaged before.
  ASSERT_THAT(Helm("repo index repo"), Succeeds());
  files.ServeFolder("/", HomePath("repo"));
  ASSERT_THAT(Helm("repo add theirs " + files.Url()), Succeeds());
  EXPECT_EQ(ReadFile(PullChart("theirs", "app", "", HomePath("tmp"))),
            ReadFile(HomePath("repo/app-0.1.0.tgz")));

  // The same name with the same URL is no error, though helm has added it already.
  AddRepo({.name = "theirs", .url = files.Url()});
  AddRepo({.name = "ours", .url = files.Url()});
  EXPECT_THAT(Helm("search repo app"), ::testing::AllOf(Succeeds("ours/app"), Succeeds("theirs/app")));

  // Each makes the file, which may hold passwords, the user's alone.
  const std::string path = HomePath(".config/helm/repositories.yaml");
  const mode_t by_helm = Stat(path).permissions;
  RemoveAll(path);
  AddRepo({.name = "ours", .url = files.Url()});
  EXPECT_EQ(Stat(path).permissions, by_helm);
  // Without a fixed value the two could agree on a mode that lets others read.
  EXPECT_EQ(by_helm, 0600);
}

// quarx and helm, each adding an entry while the other is at it, with the indexes served late: whichever
// starts first, neither loses the other's entry, as two helm never do.
TEST_F(RealHelmTest, RepositoriesChangedAtOnceLoseNoEntry) {
  // Each answer takes 150 ms, which keeps both programs under way long enough to overlap.
  files.Handle("/late/", [](const HttpRequest& request) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (request.path != "/late/index.yaml") return HttpResponse{.status = 404};
    return HttpResponse{.body = "{apiVersion: v1, entries: {}}"};
  });
  env["QUARX_HELM_REPO_URL"] = files.Url("/late");
  const std::string path = HomePath("repositories.yaml");
  env["HELM_REPOSITORY_CONFIG"] = path;
  // Run for its side effect: it adds the entry dorvane that is looked for below.
  const Program quarx = InHome(BuiltProgram("quarx"), "dorvane list-versions");
  const Program helm = InHome(PeerPath("helm"), "repo add other " + files.Url("/late"));

  constexpr int kRuns = 8;
  std::map<std::string, int> losses;
  for (int run = 0; run < 2 * kRuns; ++run) {
    // Even runs start quarx first and odd ones helm, eight of each.
    const bool helm_first = run % 2 == 1;
    // Each run starts from a file with the one entry seed, so an entry lost or added in one run
    // has no bearing on the next.
    Write("repositories.yaml", "apiVersion: v1\nrepositories: [{name: seed, url: 'http://127.0.0.1:1/'}]\n");
    const std::vector<ProgramResult> results = RunAtOnce(
        helm_first ? std::vector{helm, quarx} : std::vector{quarx, helm}, std::chrono::milliseconds(300));
    ASSERT_THAT(results[0], Succeeds());
    ASSERT_THAT(results[1], Succeeds());
    Strings names;
    for (const Repository& entry : quarx::helm::RepositoryFile::Load(path).repositories) {
      names.push_back(entry.name);
    }
    for (const char* name : {"seed", "dorvane", "other"}) {
      // Counts by entry and by who started first, such as "other (quarx first)"; a new key starts
      // at 0.
      if (!Contains(names, name)) ++losses[fmt::format("{} ({} first)", name, helm_first ? "helm" : "quarx")];
    }
  }
  EXPECT_THAT(losses, IsEmpty()) << "of " << kRuns << " runs each way";
}

TEST_F(RealHelmTest, TheLockOfTheRepositoriesFileIsHelmsOwn) {
  files.Serve("/index.yaml", "{apiVersion: v1, entries: {}}");
  // No extension, a dot in the folder only, two dots in the name, and a name that is nothing but
  // an extension: each is a case where the lock's name could be derived differently.
  for (const char* path : {"a/repositories.yaml", "b/repos", "c.d/repos", "e/a.b.yml", "f/.yaml"}) {
    SCOPED_TRACE(path);
    env["HELM_REPOSITORY_CONFIG"] = HomePath(path);
    ASSERT_THAT(Helm("repo add seed " + files.Url()), Succeeds());
    Strings made_by_helm = ListDirectory(HomePath(DirName(path)));
    // What is left in the folder beside the file itself is helm's lock.
    std::erase(made_by_helm, BaseName(path));
    // The folder goes before our lock is taken, so that Lock has to make what it needs and cannot
    // lean on helm's.
    RemoveAll(HomePath(DirName(path)));
    EXPECT_THAT(made_by_helm,
                ElementsAre(BaseName(quarx::helm::RepositoryFile::Lock(HomePath(path)).path())));
  }
}

TEST_F(RealHelmTest, WePullWhatItPushedToARegistry) {
  if (!LookPath("docker-registry")) GTEST_SKIP() << "docker-registry is missing";
  // The password of "me" is "secret".
  Write("users", "me:$2b$04$1NTnoahCZaDA2nmXZwcwX.zDgbV11he/QsN5dl3YFf45FmIhqNaGS\n");
  // Port 0 lets the system choose a free one, which is then read from the log.
  Write("registry.yaml", R"(version: 0.1
storage: {inmemory: {}}
http: {addr: "127.0.0.1:0"}
auth: {htpasswd: {realm: test, path: users}})");
  WriteScript("serve", "exec docker-registry serve registry.yaml >registry.log 2>&1");
  // The poll below may read the log before the script has opened it, so the file must exist
  // already.
  Write("registry.log", "");
  const Process registry(InHome(HomePath("bin/serve"), ""));
  std::string host;
  ASSERT_TRUE(PollUntil(std::chrono::milliseconds(10), std::chrono::minutes(1), [&] {
    const std::string log = ReadFile(HomePath("registry.log"));
    // The closing quote belongs to the pattern so that an address only half written to the log is
    // not taken for the whole.
    if (const auto found = Regex(R"(listening on ([\d.:]+)\")").Find(log)) host = (*found)[1];
    return !host.empty();
  }));

  // A tag in a registry cannot contain a plus sign, so helm pushes 1.2.0+b7 with an underscore in
  // its place; the download has to find it under ^1 and give the file its proper content.
  ASSERT_THAT(Helm("package app --version 1.2.0+b7"), Succeeds());
  ASSERT_THAT(Helm("registry login -u me -p secret --insecure " + host), Succeeds());
  ASSERT_THAT(Helm("push --plain-http app-1.2.0+b7.tgz oci://" + host + "/team"), Succeeds());
  const std::string path =
      NewDownloader(config).DownloadTo("oci://" + host + "/team/app", "^1", HomePath("tmp"));
  EXPECT_EQ(ReadFile(path), ReadFile(HomePath("app-1.2.0+b7.tgz")));
}

}  // namespace
}  // namespace quarx::util::helm
