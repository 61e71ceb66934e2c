/*
 * Checks how two versions of a set of config files become a patch, and which changes that patch
 * does not carry. CreateConfigPatch compares two maps from file name to text under the
 * descriptions, and GenerateVisualizedParamsList flattens the result into parameter names and
 * texts. The later tables hand those texts, with both versions of the file, to UnexpressedChanges
 * or UnexpressedRedisChanges, which name the keys whose change would be lost. The tests share no
 * state, since Descriptions() builds a new value on each call.
 */
#include "src/configuration/config_patch.h"

#include "tests/src/configuration/fixtures.h"

namespace quarx::configuration {
namespace {

// The file stands on both sides, so the result is an update and not an added or deleted file.
ConfigPatchInfo PatchOf(const std::string& file, const std::string& before, const std::string& after) {
  return CreateConfigPatch({{file, before}}, {{file, after}}, Descriptions());
}

TEST(ConfigPatch, OnlyParametersOfDescribedFilesCount) {
  // The texts differ by a comment, by spaces and by the case of a name, none of which changes a
  // parameter.
  EXPECT_FALSE(PatchOf("my.cnf", "[mysqld]\na=1", "# why\n[mysqld]\nA = 1").IsModify());
  EXPECT_FALSE(PatchOf("other", "a", "b").IsModify());
  // "{" is not valid JSON, so two equal texts must compare as unchanged without a load error.
  EXPECT_FALSE(CreateMergePatch(RawConfig{"{"}, RawConfig{"{"}, {"json"}).IsModify());

  // A file without a description counts when both sides have it and its text differs. A file that
  // is missing from the second map does not count, described or not.
  EXPECT_TRUE(CheckExcludeConfigDifference({{"other", "a"}}, {{"other", "b"}}, Descriptions()));
  EXPECT_FALSE(CheckExcludeConfigDifference({{"my.cnf", "a"}}, {}, Descriptions()));
  EXPECT_FALSE(CheckExcludeConfigDifference({{"other", "a"}}, {}, {}));
}

TEST(ConfigPatch, AFileThatDoesNotLoadIsNamedButNotShown) {
  // The first text is empty, so the error comes from the second. The match is exact, which also
  // proves that the content, "hunter2", does not appear in the message.
  EXPECT_EQ(ErrorOf([] { PatchOf("my.cnf", "", "hunter2"); }),
            "failed to create config: [configmap my.cnf]: [failed to load config: filename[my.cnf], "
            "type[ini]: [ini: line 1: key-value delimiter not found]]");
}

TEST(ConfigPatch, FlattensUpdatedThenAddedFiles) {
  // app.yaml is on both sides and becomes an update in which a.same does not change; my.cnf is
  // only in the second map and becomes an added file.
  const ConfigPatchInfo patch =
      CreateConfigPatch({{"app.yaml", "{a: {same: 1, gone: 1}}"}},
                        {{"app.yaml", "{a: {same: 1, list: [1, 2]}, big: 1.0e+6, none: {}}"},
                         {"my.cnf", "[mysqld]\nx.y=1\n[client]\nz=2"}},
                        Descriptions());
  const auto views = GenerateVisualizedParamsList(patch, Descriptions());
  // Stops the test on a wrong count, because the lines below index into views.
  ASSERT_EQ(views.size(), 2);
  // An array travels as JSON under a name marked with @, and a parameter without a text is one
  // that was removed. 1.0e+6 is read as a number, so it is shown as 1000000 and not as it stood in
  // the file.
  EXPECT_EQ(views[0].parameters, (ParameterTexts{{"@a.list", "[1,2]"}, {"a.gone", {}}, {"big", "1000000"}}));
  // An empty map holds no value to flatten, so its name is reported here and not silently dropped.
  EXPECT_THAT(views[0].left_out, ElementsAre("none"));
  EXPECT_EQ(views[1].update_type, ParameterUpdateType::kAdd);
  // The name of the described section falls away, so x.y in [mysqld] is shown as "x.y". [client]
  // is another section, so its z goes to left_out under the full name.
  EXPECT_EQ(views[1].parameters, (ParameterTexts{{"x.y", "1"}}));
  EXPECT_THAT(views[1].left_out, ElementsAre("client.z"));
  EXPECT_EQ(ErrorOf([&] { ValidateConfigPatch(patch, Descriptions()); }),
            "delete config parameter [a.gone] is not support!");
}

TEST(ConfigPatch, TheListsOfTheDefinitionDecideWhatIsDynamic) {
  const ConfigDescriptions descriptions = Descriptions();
  const auto is_dynamic = [&](std::string_view lists, const ConfigPatchInfo& patch) {
    return IsUpdateDynamicParameters(ResolveConfigFormat(descriptions, "my.cnf"), Definition(lists), patch);
  };
  // The patch changes a from 1 to 2. Without lists that is not dynamic; a dynamic list must hold
  // a, while a static list alone makes the names outside it dynamic. A name in both lists is
  // static.
  const std::pair<const char*, bool> cases[] = {
      {"", false},
      {"dynamicParameters: [a, b]", true},
      {"dynamicParameters: [b]", false},
      {"staticParameters: [c]", true},
      {"staticParameters: [a], dynamicParameters: [a]", false},
      {"staticParameters: [c], dynamicParameters: [a]", true},
  };
  for (const auto& [lists, dynamic] : cases) {
    EXPECT_EQ(is_dynamic(lists, PatchOf("my.cnf", "[mysqld]\na=1", "[mysqld]\na=2")), dynamic) << lists;
  }
  // A patch that only removes a parameter is dynamic even without lists, but one that deletes the
  // whole file is not, although the static list does not name anything in it.
  EXPECT_TRUE(is_dynamic("", PatchOf("my.cnf", "[mysqld]\na=1\nb=1", "[mysqld]\nb=1")));
  EXPECT_FALSE(is_dynamic("staticParameters: [c]", CreateConfigPatch({{"my.cnf", ""}}, {}, descriptions)));
}

TEST(ConfigPatch, FindsTheIniChangesThatParametersDoNotExpress) {
  // The last value of a repeated key is the one that parameters see. From a, b to a, c the
  // parameter goes from b to c and nothing is lost; from a, b to c, b it stays b, so the change of
  // the first line must be named.
  const std::tuple<const char*, const char*, Strings> cases[] = {
      {"db=a\ndb=b", "db=a\ndb=c", {}},
      {"db=a\ndb=b", "db=a", {}},
      {"db=a\ndb=b", "", {}},
      {"db=a", "db=a\ndb=b", {}},
      {"db=a\ndb=b", "db=c\ndb=b", {"mysqld.db"}},
      {"db=a\ndb=b", "db=c\ndb=d", {"mysqld.db"}},
      {"db=a\ndb=b", "db=b", {"mysqld.db"}},
      {"", "db=a\ndb=b", {"mysqld.db"}},
      // Without the first key, the second is read as a level.
      {"log=on\nlog.size=1", "log.size=1", {"mysqld.log", "mysqld.log.size"}},
  };
  const ConfigDescriptions descriptions = Descriptions();
  for (const auto& [old_lines, new_lines, keys] : cases) {
    const std::string head = "[mysqld]\nport=1\n";
    const std::string before = head + old_lines;
    const std::string after = head + new_lines;
    // The list is empty when the visible values are equal, as for a, b becoming c, b. The check
    // below then passes no parameters, since front() needs an element.
    const auto views = GenerateVisualizedParamsList(
        CreateConfigPatch({{"my.cnf", before}}, {{"my.cnf", after}}, descriptions), descriptions);
    // Only the repeated keys are set in the expected value, so a key reported in another member
    // fails the test as well.
    EXPECT_EQ(UnexpressedChanges(before, after, *ResolveConfigFormat(descriptions, "my.cnf"),
                                 views.empty() ? ParameterTexts() : views.front().parameters),
              UnexpressedKeys{.repeated = keys})
        << after;
  }
}

// The parameters of such a file see one value of a key; a change of another is lost on the way.
TEST(ConfigPatch, FindsInEveryFormatTheChangesOfValuesThatParametersDoNotSee) {
  // The first list of the expected value names keys with a hidden repeated value, the second those
  // in YAML documents after the first. In "a: 1, a: 2" parameters see 2, so 1 becoming 9 is named
  // and 2 becoming 9 is not. Where names ignore case, A and a are repeats of one key.
  const std::tuple<const char*, const char*, const char*, UnexpressedKeys> cases[] = {
      {"properties", "a=1\nb=1\na=2", "a=9\nb=1\na=2", {{"a"}}},
      {"properties", "a=1\nb=1\na=2", "a=1\nb=1\na=9", {}},
      {"properties", "A=1\na=2", "A=9\na=2", {{"a"}}},
      {"props-plus", "a=1\nb=1\na=2", "a=9\nb=1\na=2", {{"a"}}},
      {"props-ultra", "a=1\na=2", "a=2", {{"a"}}},
      {"dotenv", "A=1\nB=1\nA=2", "A=9\nB=1\nA=2", {{"a"}}},
      {"dotenv", "A=1\nB=1", "A=9\nB=1", {}},
      {"yaml", "a: 1\n---\nx: 1\n", "a: 1\n---\nx: 2\n", {{}, {"x"}}},
      {"yaml", "a: 1\n---\nx: 1\n", "a: 2\n---\nx: 1\n", {}},
      {"yaml", "a: 1\n", "a: 1\n---\nb: [1]\n", {{}, {"@b"}}},
      {"yaml", "a: 1\nb: 1\na: 2\n", "a: 9\nb: 1\na: 2\n", {{"a"}}},
      {"yaml", "a: 1\nb: 1\na: 2\n", "a: 1\nb: 1\na: 9\n", {}},
      {"yaml", "x:\n  a: 1\n  a: 2\n", "x:\n  a: 9\n  a: 2\n", {{"x.a"}}},
      {"yaml", "x: {a: 1}\nx: {b: 1}\n", "x: {a: 2}\nx: {b: 1}\n", {{"x.a"}}},
      {"yaml", "a: 1\na: 2\n---\na: 3\n", "a: 9\na: 2\n---\na: 3\n", {{}, {"a"}}},
      // A key that a merge overrides is lost; the map that an alias repeats is carried.
      {"yaml", "b: &b {a: 1}\nc: {a: 2, <<: *b}\n", "b: &b {a: 1}\nc: {a: 3, <<: *b}\n", {{"c.a"}}},
      {"yaml", "b: &b {a: 1}\nc: *b\n", "b: &b {a: 2}\nc: *b\n", {}},
      {"yaml", "b: &b {a: 1}\nc: {<<: *b, a: 2}\n", "b: &b {a: 5}\nc: {<<: *b, a: 2}\n", {}},
      {"json", R"({"a": 1, "b": 1, "a": 2})", R"({"a": 9, "b": 1, "a": 2})", {{"a"}}},
      {"json", R"({"a": 1, "b": 1, "a": 2})", R"({"a": 1, "b": 1, "a": 9})", {}},
      {"json", R"({"x": {"a": 1, "A": 2}})", R"({"x": {"a": 9, "A": 2}})", {{"x.a"}}},
      {"json", R"({"x": {"a": 1}, "x": {"b": 1}})", R"({"x": {"a": 2}, "x": {"b": 1}})", {{"x.a"}}},
      {"hcl", "a = 1\nb = 1\na = 2\n", "a = 9\nb = 1\na = 2\n", {{"a"}}},
      {"hcl", "s \"l\" {\n  a = 1\n  a = 2\n}\n", "s \"l\" {\n  a = 9\n  a = 2\n}\n", {{"s.l.a"}}},
      {"hcl", "s = {a = 1, a = 2}\n", "s = {a = 1, a = 9}\n", {}},
      // Of a repeated block, which is a list, the list is carried.
      {"hcl", "s {\n  a = 1\n}\ns {\n  a = 2\n}\n", "s {\n  a = 9\n}\ns {\n  a = 2\n}\n", {}},
      {"xml", R"(<r a="1" a="2"/>)", R"(<r a="9" a="2"/>)", {{"r.-a"}}},
      {"xml", R"(<r a="1" a="2"/>)", R"(<r a="1" a="9"/>)", {}},
      {"xml", R"(<r><b x="1" x="2"/><b/></r>)", R"(<r><b x="9" x="2"/><b/></r>)", {{"r.b.0.-x"}}},
      {"xml", R"(<r><b x="1" x="2"/><b/></r>)", R"(<r><b x="1" x="9"/><b/></r>)", {}},
      // Of a repeated element, which is a list, the list is carried.
      {"xml", "<r><b>1</b><c>1</c><b>2</b></r>", "<r><b>9</b><c>1</c><b>2</b></r>", {}},
      // A map that a value replaces is carried.
      {"yaml", "a: {b: 1}\n", "a: 2\n", {}},
      {"json", R"({"a": {"b": 1}})", R"({"a": [1]})", {}},
  };
  for (const auto& [format, before, after, keys] : cases) {
    // No section is set, so the parameters are full paths such as "x.a".
    const ConfigDescriptions descriptions = {{"f", "t", FileFormatConfig{.format = format}}};
    const auto views = GenerateVisualizedParamsList(
        CreateConfigPatch({{"f", before}}, {{"f", after}}, descriptions), descriptions);
    EXPECT_EQ(UnexpressedChanges(before, after, descriptions.front().fileFormatConfig.value(),
                                 views.empty() ? ParameterTexts() : views.front().parameters),
              keys)
        << format << " " << after;
  }
}

TEST(ConfigPatch, NamesTheRedisLinesThatChangedAmongThoseOfOneName) {
  // A key takes as many words of the line as tell it from the others of its name. One save line on
  // each side needs only "save"; next to "save 900 1" the other becomes "save 300". Where "save
  // 300 5" and "save 300 10" meet, the whole line is the key and its value is empty.
  const std::tuple<const char*, const char*, const char*, Strings> cases[] = {
      {"save 900 1\nsave 300 10", "save 900 1", R"({"save 300":null})", {}},
      {"save 900 1", "save 900 1\nsave 300 10", R"({"save 300":"10"})", {}},
      {"save 900 1", "save 60 5", R"({"save":"60 5"})", {}},
      {"save 900 1\nsave 300 10", "# none", R"({"save 300":null,"save 900":null})", {}},
      {"maxmemory 1gb\nmaxmemory 2gb", "maxmemory 2gb", R"({"maxmemory 1gb":null})", {}},
      {"u a x 1\nu a y 2", "u a x 1\nu a y 3\nu b z 4", R"({"u a y":"3","u b z":"4"})", {}},
      {"save 900 1\nsave 900 1", "save 900 1", "{}", {"save"}},
      // A new line goes after the others of its name.
      {"save 900 1\nsave 300 10", "save 60 5\nsave 900 1\nsave 300 10", R"({"save 60":"5"})", {"save"}},
      {"save 900 1\nsave 300 10",
       "save 300 5\nsave 300 10",
       R"({"save 300 5":"","save 900 1":null})",
       {"save"}},
  };
  const ConfigDescriptions descriptions = {{"redis.conf", "redis", FileFormatConfig{.format = "redis"}}};
  for (const auto& [before, after, patch, names] : cases) {
    const ConfigPatchInfo info =
        CreateConfigPatch({{"redis.conf", before}}, {{"redis.conf", after}}, descriptions);
    // A file without changed parameters has no entry in the patch, as when one of two equal lines
    // goes. The name is then reported by the last check alone.
    EXPECT_EQ(
        info.update_config.contains("redis.conf") ? data::ToJson(info.update_config.at("redis.conf")) : "{}",
        patch)
        << after;
    const auto views = GenerateVisualizedParamsList(info, descriptions);
    EXPECT_EQ(UnexpressedRedisChanges(before, after, descriptions.front().fileFormatConfig.value(),
                                      views.empty() ? ParameterTexts() : views.front().parameters),
              names)
        << after;
  }
}

}  // namespace
}  // namespace quarx::configuration
