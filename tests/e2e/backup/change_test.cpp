// Deleting backups and editing policies.

#include "tests/e2e/backup/fixture.h"

namespace quarx {
namespace {

using DeleteBackup = BackupTest;

TEST_F(DeleteBackup, NamesWinOverTheCluster) {
  // "other" is not a backup of c1, but the name decides. The first typed line does not match it,
  // so the prompt has to accept the second.
  EXPECT_THAT(Quarx("dp delete-backup other --cluster c1", "full\nother\n"),
              Succeeds("Backup other deleted"));
  EXPECT_THAT(Quarx("cluster delete-backup c1 --name logs --force", "logs\n"), Succeeds());
  EXPECT_THAT(Writes(), ElementsAre("delete backups other", "delete backups logs"));
}

TEST_F(DeleteBackup, AClusterStandsForAllItsBackups) {
  // The names may be typed in another order than the one shown.
  EXPECT_THAT(Quarx("dp delete-backup --cluster c1", "logs full\n"),
              Succeeds("backups to be deleted:[full logs]"));
  EXPECT_THAT(Names("backups"), ElementsAre("other", "sizeless"));
  // c1 has no backups left, which is a success and not an error.
  EXPECT_THAT(Quarx("cluster delete-backup c1 --force --auto-approve"), Succeeds("No backups found"));
  EXPECT_THAT(Quarx("cluster delete-backup c2 --force --auto-approve"), Succeeds());
  EXPECT_THAT(Names("backups"), ElementsAre("sizeless"));
}

TEST_F(DeleteBackup, RefusesWhatIsUnclear) {
  // The commands get no typed input, so "dp delete-backup full" ends at its prompt. Without
  // --force a name is required, even with --auto-approve.
  ExpectRefused({
      {"dp delete-backup -l tier=gold --auto-approve", "must give a backup name or cluster name"},
      {"dp delete-backup full", "^D"},
      {"cluster delete-backup --name full", "Missing cluster name"},
      {"cluster delete-backup c1 c2 --force", "Only supported delete the Backup of one cluster"},
      {"cluster delete-backup c1 --auto-approve", "Missing --name as backup name."},
      {"cluster delete-backup c1 --name full -l a=b", "name cannot be provided when a selector is specified"},
  });
}

class EditPolicy : public BackupTest {
 protected:
  // The script becomes the user's editor and changes the file it is given as $1. It stands within
  // single quotes, so `sed_script` must not contain one. `answer` is typed at the confirmation.
  ProgramResult Edit(std::string_view sed_script, std::string_view answer = "yes\n") {
    env["EDITOR"] = WriteScript("editor", fmt::format("sed -i '{}' \"$1\"", sed_script));
    return Quarx("dp edit-bp p1", answer);
  }
};

TEST_F(EditPolicy, StoresExactlyWhatWasEdited) {
  EXPECT_THAT(Edit("/pathPrefix/d; s/xtra-set/new-set/").out, EndsWith("updated\n"));
  // The removed field must be gone, while a field that quarx does not know and the second method
  // stay as they were.
  EXPECT_THAT(Get("backuppolicies", "p1"), Holds(R"(
    spec: {pathPrefix: null, fromALaterRelease: kept, backupMethods: [{actionSetName: new-set}, {name: snap}]})"));
}

TEST_F(EditPolicy, SendsNothingWithoutAConfirmedAndValidChange) {
  EXPECT_THAT(Edit("1i # a comment"), Succeeds("updated (no change)\n"));
  // With each line turned into a comment nothing is left to save, which counts as cancelled but
  // still succeeds.
  const ProgramResult emptied = Edit("s/^/# /");
  EXPECT_THAT(emptied, Succeeds("updated (no change)\n"));
  EXPECT_EQ(emptied.err, "Edit cancelled, saved file was empty.\n");
  EXPECT_THAT(Edit("/pathPrefix/d", "no\n"), Fails());
  EXPECT_THAT(Edit("s/snapshotVolumes: true/snapshotVolumes: often/"), Fails("snapshotVolumes"));
  // Covers all the edits above, and so has to come before ExpectRefused, which clears the recorded
  // requests.
  EXPECT_THAT(Writes(), IsEmpty());
  ExpectRefused({
      {"cluster edit-bp", "missing backupPolicy name"},
      {"cluster edit-bp p1 p2", "only support to update one backupPolicy or quote cronExpression"},
      {"cluster edit-bp nope", "failed to get resource[default/nope]"},
  });
}

TEST_F(EditPolicy, KeepsAChangeMadeMeanwhile) {
  // The hook runs before the update takes effect, so this change falls between quarx's read and
  // its write. Returning nullopt lets the request go on.
  server.OnRequest({.verb = "update"}, [&](const ApiRequest&) {
    server.Patch("backuppolicies", "p1", "spec: {backoffLimit: 1}");
    return std::nullopt;
  });
  // Deleting resourceVersion in the editor must not switch off the check for conflicts, or the
  // update would overwrite the change made meanwhile.
  EXPECT_THAT(Edit("/resourceVersion/d; /pathPrefix/d"), Fails("(Conflict)"));
  EXPECT_THAT(Get("backuppolicies", "p1"), Holds("spec: {pathPrefix: /data, backoffLimit: 1}"));
}

}  // namespace
}  // namespace quarx
