// Patching, and editing, which a patch may go on to.
#include "src/action/patch.h"

#include "lib/data/yaml.h"
#include "lib/kube/config_map.h"
#include "src/action/edit.h"
#include "src/types/resources.h"
#include "tests/support/in_process.h"

namespace quarx::action {
namespace {

class PatchTest : public InProcessTest {
 protected:
  // The nested backup and the two labels let a test remove one key and see that its neighbour
  // stays.
  PatchTest() {
    AddCluster("a", "{topology: one, backup: {method: dump, enabled: true}}", "labels: {old: x, kept: x}");
  }

  // Returns the error text of the run, or "(no error)". Parsing is outside ErrorOf, so even the
  // errors about flag values checked below come from Run.
  std::string Patch(std::string_view line, std::string_view patch = "spec: {topology: two}") {
    cli::Command command({.use = "update"});
    PatchOptions options{factory, streams, types::kClusters};
    options.AddFlags(command);
    options.names = command.Parse(SplitCommandLine(line));
    return ErrorOf([&] { options.Run(data::ParseYaml(patch)); });
  }
};

TEST_F(PatchTest, TellsWhatBecameOfEachObject) {
  Patch("a --dry-run=client");
  Patch("a --dry-run=server");
  EXPECT_THAT(Writes(), IsEmpty());
  // The missing cluster does not stop the patch of a: this call prints the plain "patched" line,
  // and the next one, with the same patch, finds no change.
  EXPECT_THAT(Patch("gone a"), EndsWith(R"("gone" not found)"));
  Patch("a");
  Patch("a -o jsonpath={.spec.topology}");
  EXPECT_EQ(TakeOut(),
            "cluster.apps.dorvane.io/a patched (dry run)\n"
            "cluster.apps.dorvane.io/a patched (server dry run)\n"
            "cluster.apps.dorvane.io/a patched\n"
            "cluster.apps.dorvane.io/a patched (no change)\n"
            "two");
  // Strict makes the server reject unknown and duplicate fields instead of dropping them.
  EXPECT_EQ(server.Requests({.verb = "patch"}).back().Parameter("fieldValidation"), "Strict");
}

TEST_F(PatchTest, MistakesChangeNothing) {
  EXPECT_EQ(Patch(""), "missing clusters name");
  EXPECT_EQ(Patch("a", ""), "the contents of the patch is empty");
  EXPECT_THAT(Patch("a --dry-run=maybe"), StartsWith("Invalid dry-run value (maybe)"));
  EXPECT_THAT(Patch("a -o xml"), StartsWith("unable to match a printer"));
  // All four mistakes are found before the first request, not even a read being sent.
  EXPECT_THAT(server.Requests(), IsEmpty());

  // The fault strikes once, so a second attempt would have succeeded. The error shows that a
  // conflict is not retried.
  server.Inject({.verb = "patch"}, Fault::Refuse(409, "busy"), {.count = 1});
  EXPECT_EQ(Patch("a"), "unable to update Cluster default/a: busy");
  // Status 415 means an unsupported media type, so the message names the patch type and the kind
  // rather than the cluster.
  server.Inject({.verb = "patch"}, Fault::Refuse(415, "no"));
  EXPECT_EQ(Patch("a"),
            "application/merge-patch+json is not supported by apps.dorvane.io/v1, Kind=Cluster: no");
}

class EditTest : public PatchTest {
 protected:
  // The editor leaves its file behind, in a folder that goes away with the test.
  EditTest() { SetEnv("TMPDIR", HomePath()); }
  ~EditTest() override { SetEnv("TMPDIR", temp_folder_); }

  // The script is placed between single quotes for the shell and so must not contain one itself.
  static void EditWith(std::string_view sed_script) {
    SetEnv("KUBE_EDITOR", fmt::format("sed -i '{}'", sed_script));
  }

 private:
  // Initialized before the constructor body changes TMPDIR, so it holds the earlier value for the
  // destructor to restore.
  std::string temp_folder_ = GetEnv("TMPDIR");
};

TEST_F(EditTest, KeysThatTheUserDeletedGoAwayOnTheServer) {
  // The last expression looks for "two", not "one": the editor is opened on the cluster as the
  // patch left it.
  EditWith("/old: x/d; /method: dump/d; s/topology: two/topology: three/");
  Type("yes\n");
  EXPECT_EQ(Patch("a --edit"), "(no error)");
  EXPECT_THAT(TakeOut(),
              AllOf(StartsWith("--- Original\n+++ Current\n"), HasSubstr("\n-    method: dump\n")));
  // A merge patch removes a key only through an explicit null. If the deleted lines were just left
  // out of the patch, the label and the method would survive on the server.
  EXPECT_THAT(Get("clusters", "a"),
              Holds("{metadata: {labels: {old: null, kept: x}},"
                    " spec: {topology: three, backup: {method: null, enabled: true}}}"));
}

TEST_F(EditTest, OnlyAPlainYesSendsTheEdit) {
  EditWith("s/topology: two/topology: three/");
  // The answer is compared exactly: a capital letter, a leading space and the end of input all
  // count as a refusal.
  for (const char* answer : {"Yes\n", " yes\n", ""}) {
    Type(answer);
    EXPECT_EQ(Patch("a --edit"), "unable to edit Cluster default/a: exit");
    EXPECT_THAT(TakeOut(), EndsWith("\nCancel resource creation.\n"));
  }
  // The fixture starts with topology one, so the patch itself took effect; what the refusal held
  // back is the edit to three.
  EXPECT_THAT(Get("clusters", "a"), Holds("spec: {topology: two}"));
}

TEST_F(EditTest, AnUnchangedEditSucceedsButAnEmptiedOrInvalidOneFails) {
  const CustomEditOptions edit{factory, streams, EditMethod::kCreate};
  Value object = Get("clusters", "a");
  // Inserts a comment line. The text differs but the content does not, so the run ends without an
  // error or a question.
  EditWith("1i# a comment");
  edit.Run(object);
  EXPECT_EQ(TakeErr(), "Edit cancelled, no changes made.\n");
  // With every line turned into a comment nothing is left to read, which is an error, unlike an
  // unchanged file.
  EditWith("s/^/# /");
  EXPECT_EQ(ErrorOf([&] { edit.Run(object); }), "exit");
  EXPECT_EQ(TakeErr(), "Edit cancelled, saved file was empty.\n");
  EXPECT_THAT(ListDirectory(HomePath()), Not(::testing::Contains(HasSubstr("-edit-"))));

  // Prints the topology line twice, and the repeated key makes the file invalid.
  EditWith("/topology/p");
  EXPECT_THAT(ErrorOf([&] { edit.Run(object); }), StartsWith("the edited file failed validation: "));
  // The command false does nothing but exit with a failure status, which stands for an editor that
  // fails.
  SetEnv("KUBE_EDITOR", "false");
  EXPECT_THAT(ErrorOf([&] { edit.Run(object); }), StartsWith("failed to lanch editor: "));
  // None of the runs above may touch the caller's object, neither the cancelled ones nor the
  // failed ones.
  EXPECT_EQ(object, Get("clusters", "a"));
  EXPECT_EQ(TakeOut(), "");
}

TEST_F(EditTest, ARecordHoldsExactlyTheEditedContent) {
  auto record = kube::NewObject<kube::ConfigMap>("default", "m");
  record.metadata.labels = {{"old", "x"}};
  record.metadata.annotations = {{"kept", "x"}};
  // Removes the labels key together with its one entry. The record must end up without labels, so
  // the edited content replaces the old fields and is not merged into them.
  EditWith("/labels:/d; /old: x/d");
  Type("yes\n");
  CustomEditOptions{factory, streams, EditMethod::kCreate}.Run(record);
  // When creating, the whole object is shown for confirmation instead of a diff.
  EXPECT_THAT(TakeOut(), AllOf(StartsWith("apiVersion: v1\n"), Not(HasSubstr("old"))));
  EXPECT_THAT(data::Encode(record), Holds("metadata: {labels: null, annotations: {kept: x}}"));
}

}  // namespace
}  // namespace quarx::action
