// Objects with a field that their record cannot hold, such as a number past its 32 bits or a time that does
// not parse: kubectl lists, describes and deletes them, and so do the views and the commands that act on
// one by name.
#include "tests/support/cluster.h"

namespace quarx {
namespace {

// Stores objects that each have one field out of range or malformed, with one sound OpsRequest
// beside them, and runs pairs of commands, one of kubectl and one of quarx, over them. SetUp
// applies the whole set before each test. Reading commands go through a table and ExpectAsKubectl,
// which compares exit statuses and looks for names in both outputs; deletions have a loop of their
// own, since the object must be put back between the two programs.
constexpr char kObjects[] = R"(
apiVersion: operations.dorvane.io/v1alpha1
kind: OpsRequest
metadata: {name: big, labels: {app.kubernetes.io/instance: c1}}
spec: {clusterName: c1, type: Restart, ttlSecondsAfterSucceed: 2147483648, restart: [{componentName: db}]}
---
apiVersion: operations.dorvane.io/v1alpha1
kind: OpsRequest
metadata: {name: normal, labels: {app.kubernetes.io/instance: c1}}
spec: {clusterName: c1, type: Restart, ttlSecondsAfterSucceed: 10, restart: [{componentName: db}]}
---
apiVersion: apps.dorvane.io/v1
kind: Cluster
metadata: {name: c1}
spec: {terminationPolicy: Delete, componentSpecs: [{name: db, replicas: 2147483648}]}
---
apiVersion: dataprotection.dorvane.io/v1alpha1
kind: Backup
metadata: {name: odd-backup, labels: {app.kubernetes.io/instance: c1}}
spec: {backupPolicyName: p, backupMethod: m}
status: {phase: Completed, startTimestamp: garbage}
---
apiVersion: dataprotection.dorvane.io/v1alpha1
kind: Restore
metadata: {name: odd-restore, labels: {app.kubernetes.io/instance: c1}}
spec: {backup: {name: b, namespace: default}}
status: {phase: Running, startTimestamp: 2020-01-01t00:00:00z}
---
apiVersion: dataprotection.dorvane.io/v1alpha1
kind: BackupPolicy
metadata: {name: odd-policy, labels: {app.kubernetes.io/instance: c1}}
spec: {backoffLimit: 2147483648, backupRepoName: r}
---
apiVersion: dataprotection.dorvane.io/v1alpha1
kind: BackupRepo
metadata: {name: odd-repo}
spec: {storageProviderRef: s3}
status: {phase: Ready, observedGeneration: 9223372036854775808}
---
apiVersion: apps.dorvane.io/v1
kind: ComponentDefinition
metadata: {name: odd-cmpd}
spec: {serviceKind: mysql, minReadySeconds: 2147483648}
---
apiVersion: apps.dorvane.io/v1
kind: ClusterDefinition
metadata: {name: odd-cd}
status: {phase: Available, observedGeneration: 9223372036854775808}
---
apiVersion: apps.dorvane.io/v1
kind: ComponentVersion
metadata: {name: odd-cmpv}
status: {phase: Available, observedGeneration: 9223372036854775808}
---
apiVersion: operations.dorvane.io/v1alpha1
kind: OpsDefinition
metadata: {name: odd-opsdef}
status: {phase: Available, observedGeneration: 9223372036854775808}
---
apiVersion: extensions.dorvane.io/v1alpha1
kind: Addon
metadata: {name: odd-addon}
spec: {type: Helm}
status: {phase: Enabled, observedGeneration: 9223372036854775808}
)";

// A command of quarx and the one of kubectl that does the same, and the names that both print.
struct Case {
  // Both commands are arguments only; the program is chosen by the helper that runs them.
  std::string quarx;
  std::string kubectl;
  // Looked for as plain substrings of standard output, so the layouts of the two programs may
  // differ.
  Strings names;
};

class UnfitFieldsTest : public ClusterTest {
 protected:
  void SetUp() override {
    REQUIRE_PEER("kubectl");
    // 2147483648 is one past the largest signed 32-bit number and 9223372036854775808 one past the
    // largest signed 64-bit one. The restore's time fails by its lower-case t and z, which Go's
    // parser of RFC 3339 does not take.
    Apply(kObjects);
  }

  // Runs kubectl first and takes it as the measure. The checks are EXPECT, so a pair that differs
  // does not keep the later ones from running.
  void ExpectAsKubectl(const std::vector<Case>& cases) {
    for (const auto& [quarx, kubectl, names] : cases) {
      const ProgramResult theirs = Kubectl(kubectl);
      const ProgramResult ours = Quarx(quarx);
      EXPECT_THAT(theirs, Succeeds()) << kubectl;
      // As kubectl is held to success just above, an equal status means that quarx succeeded too.
      EXPECT_EQ(ours.status, theirs.status) << quarx << "\n" << ours.err;
      for (const std::string& name : names) {
        EXPECT_THAT(theirs.out, HasSubstr(name)) << kubectl;
        EXPECT_THAT(ours.out, HasSubstr(name)) << quarx;
      }
    }
  }
};

TEST_F(UnfitFieldsTest, ListsAndDescribesThemAsKubectlDoes) {
  // The first row asks for two names: an object that does not fit must neither vanish from a list
  // nor take the sound one with it. The other rows name the unfit object alone.
  ExpectAsKubectl({
      {"cluster list-ops --status all", "get opsrequests", {"big", "normal"}},
      {"cluster describe-ops big", "describe opsrequest big", {"big"}},
      {"cluster describe c1", "describe cluster c1", {"c1"}},
      {"cluster list-backups", "get backups", {"odd-backup"}},
      {"dp describe-backup odd-backup", "describe backup odd-backup", {"odd-backup"}},
      {"cluster list-restores", "get restores", {"odd-restore"}},
      {"dp describe-restore odd-restore", "describe restore odd-restore", {"odd-restore"}},
      {"cluster list-backup-policies", "get backuppolicies", {"odd-policy"}},
      {"dp describe-backup-policy odd-policy", "describe backuppolicy odd-policy", {"odd-policy"}},
      {"backuprepo list", "get backuprepos", {"odd-repo"}},
      {"backuprepo describe odd-repo", "describe backuprepo odd-repo", {"odd-repo"}},
      {"componentdefinition list", "get componentdefinitions", {"odd-cmpd"}},
      {"componentdefinition describe odd-cmpd", "describe componentdefinition odd-cmpd", {"odd-cmpd"}},
      {"clusterdefinition describe odd-cd", "describe clusterdefinition odd-cd", {"odd-cd"}},
      {"componentversion describe odd-cmpv", "describe componentversion odd-cmpv", {"odd-cmpv"}},
      {"ops-definition describe odd-opsdef", "describe opsdefinition odd-opsdef", {"odd-opsdef"}},
      {"addon list", "get addons", {"odd-addon"}},
      {"addon describe odd-addon", "describe addon odd-addon", {"odd-addon"}},
  });
  // What the view shows of a time that does not parse.
  EXPECT_THAT(Quarx("dp describe-backup odd-backup").out, HasSubstr("Start Time:         <unknown>\n"));
}

TEST_F(UnfitFieldsTest, DeletesThemAsKubectlDoes) {
  // The resource serves twice, in kubectl's delete command and in the look at what the server
  // still holds.
  struct Deletion {
    std::string quarx;
    std::string resource;
    std::string name;
  };
  const Deletion cases[] = {
      {"cluster delete-ops --name big --auto-approve", "opsrequests", "big"},
      {"cluster delete c1 --auto-approve", "clusters", "c1"},
  };
  for (const auto& [quarx, resource, name] : cases) {
    EXPECT_THAT(Kubectl(fmt::format("delete {} {}", resource, name)), Succeeds()) << resource;
    // kubectl has just deleted the object, so it is put back for quarx to delete; without this the
    // second deletion would find nothing. The rest of the set is still there and is applied over
    // itself.
    Apply(kObjects);
    EXPECT_THAT(Quarx(quarx), Succeeds(" deleted\n")) << quarx;
    // Only the one name must be gone: "normal" may stay when "big" is deleted. The matcher is
    // written with its namespace because quarx has a Contains of its own, which takes two
    // arguments.
    EXPECT_THAT(Names(resource), Not(::testing::Contains(name))) << quarx;
  }
}

}  // namespace
}  // namespace quarx
