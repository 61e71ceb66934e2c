/*
 * Pins how plugin manifests are read, validated, matched to a platform and found in folders. The
 * fixture generates one valid manifest, and Read swaps a piece of its text before loading it, so a
 * test differs from the valid case in that piece alone. The last test writes whole folders and
 * compares the look-up by name with the listing.
 */
#include <unistd.h>

#include "src/plugin/catalog.h"
#include "src/plugin/platform.h"
#include "tests/support/plugins.h"
#include "tests/support/program.h"

namespace quarx::plugin {
namespace {

class ManifestTest : public ProgramTest {
 protected:
  static std::string Manifest(std::string_view name) { return PluginManifest(name, "v1.0.0", "address", ""); }

  // The valid manifest with one piece of its text replaced.
  Plugin Read(std::string_view piece, std::string_view replacement) const {
    // Replaces each occurrence of the piece. The file name stays tool.yaml, so a later call
    // overwrites the manifest of the one before.
    return ReadPluginFromFile(Write("tool.yaml", ReplaceAll(Manifest("tool"), piece, replacement)));
  }

  // The selector as it stands in the generated manifest, used as the piece to replace. It has to
  // match that text exactly, or the replacement would change nothing.
  static constexpr std::string_view kExpressions = "matchExpressions: [{key: os, operator: Exists}]";
};

TEST_F(ManifestTest, ValidationNamesTheFault) {
  // Renaming a key to "other" is how a field goes missing, since unknown keys are not reported
  // themselves. Empty and absent differ: `files: []` is refused, while `files: null` counts as not
  // given. The bare 386 is a number in YAML but has to be accepted as a label value.
  const struct {
    std::string_view piece, replacement, message;
  } cases[] = {
      {"v1alpha2", "v1alpha1", "v1alpha1\", not supported in this version of krew"},
      {"kind: Plugin", "kind: Addon", R"(has kind="Addon", but only "Plugin" is supported)"},
      {"'tool'", "''", "name \"\" is not allowed"},
      {"'tool'", "'..'", "name \"..\" is not allowed"},
      {"shortDescription", "other", "validation error: should have a short description"},
      {"platforms", "other", "should have a platform"},
      {"v1.0.0", "", "should have a version"},
      {"v1.0.0", "1.0.0", "failed to parse version: version string \"1.0.0\" does not start with 'v'"},
      {"v1.0.0", "v1.0", "illegal version string"},
      {"v1.0.0", "[]", "failed to parse yaml file"},
      {"uri", "other", "Files:[] Bin:run}) is badly constructed: `uri` is unset"},
      {"sha256", "other", "`sha256` sum is unset"},
      {"bin", "other", "`bin` is unset"},
      {"bin", "files: [], bin", "`files` is invalid: `files` is empty, set it"},
      {"bin", "files: [{to: a}], bin", "`from` field is unset"},
      {"bin", "files: [{from: a}], bin", "`to` field is unset"},
      {"bin", "files: null, bin", "(no error)"},
      {"selector", "other", "invalid platform selector: nil selector is not supported"},
      {kExpressions, "matchExpressions: []", "empty selector is not supported"},
      {kExpressions, "matchLabels: {cpu: x}", "key \"cpu\" not supported"},
      {kExpressions, "matchLabels: {arch: 386}", "(no error)"},
      {"os, operator: Exists", "arch, operator: In, values: [386, amd64]", "(no error)"},
      {"key: os", "key: cpu", "key \"cpu\" not supported"},
      {"matchExpressions", "matchLabels: {}, matchExpressions", "`matchLabels` specified but empty"},
      {kExpressions, "matchLabels: {os: a}, matchExpressions: []", "`matchExpressions` specified but empty"},
  };
  for (const auto& test : cases) {
    EXPECT_THAT(ErrorOf([&] { Read(test.piece, test.replacement); }), HasSubstr(test.message));
  }
}

TEST_F(ManifestTest, TheFirstMatchingBuildIsChosen) {
  std::vector<Platform> builds;
  for (const char* selector : {"matchLabels: {os: linux, arch: arm64}",
                               "matchExpressions: [{key: os, operator: In, values: [linux, darwin]}]"}) {
    // Read validates each selector on the way, so both builds are known to be well formed.
    builds.push_back(Read(kExpressions, selector).spec.platforms.front());
  }
  // Both builds fit linux on arm64, so the order decides. The result points into `builds`, hence
  // the comparison of addresses.
  EXPECT_EQ(MatchPlatform(builds, {"linux", "arm64"}), &builds[0]);
  EXPECT_EQ(MatchPlatform(builds, {"linux", "amd64"}), &builds[1]);
  EXPECT_EQ(MatchPlatform(builds, {"windows", "arm64"}), nullptr);

  // `In` without values passes the validation in Read and fails once it is matched. The build goes
  // to the front because a match found earlier would end the search before reaching it.
  builds.insert(builds.begin(), Read("Exists", "In").spec.platforms.front());
  EXPECT_THAT(ErrorOf([&] {
                MatchPlatform(builds, {"linux", "arm64"});
              }),
              StartsWith("failed to compile label selector"));
}

TEST_F(ManifestTest, ABrokenManifestEndsTheLookUpButNotTheListing) {
  const Strings folders = {HomePath("first"), HomePath("second")};
  // This manifest is broken and shares its file name with a valid one in the second folder.
  Write("first/a.yaml", "kind: Other");
  Write("first/z.yaml", Manifest("z"));
  Write("first/upper.YAML", Manifest("upper"));
  Write("first/folder.yaml/inner.yaml", Manifest("inner"));
  Write("second/a.yaml", Manifest("a"));
  Write("second/b.yaml", Manifest("renamed"));
  // The target is relative to the folder of the link, so it leads to first/z.yaml.
  ASSERT_EQ(symlink("z.yaml", HomePath("first/link.yaml").c_str()), 0);
  // /dev/zero has no end, so reading it stops only if the size is limited.
  ASSERT_EQ(symlink("/dev/zero", HomePath("first/endless.yaml").c_str()), 0);

  // The look-up goes by file name, not by the name inside the manifest.
  EXPECT_EQ(LoadPluginByName(folders, "b").name(), "renamed");
  // The search stops at the broken first/a.yaml and does not go on to the valid file in the second
  // folder.
  EXPECT_THAT(ErrorOf([&] { LoadPluginByName(folders, "a"); }),
              StartsWith("plugin manifest validation error"));
  EXPECT_THAT(ErrorOf([&] { LoadPluginByName(folders, "endless"); }), HasSubstr("too large"));
  Strings names;
  for (const Plugin& plugin : LoadPluginListFromFS(folders)) names.push_back(plugin.name());
  // The listing skips what it cannot use: the broken a.yaml, the upper-case suffix, the directory
  // with its inner file and the endless link. link.yaml adds no second z. Folders keep the order
  // given.
  EXPECT_THAT(names, ElementsAre("z", "a", "renamed"));
}

}  // namespace
}  // namespace quarx::plugin
