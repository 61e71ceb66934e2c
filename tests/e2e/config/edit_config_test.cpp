/*
 * Runs `cluster edit-config` from end to end against a test server, with a sed script in place of
 * the user's editor. Edit() installs that editor, runs the command and feeds it an answer; the
 * tests then look at the output, the temporary file and the request left on the server. What the
 * editor opens comes from the server, so a test that needs other text or another format patches
 * the server before it calls Edit(). The Redis tests do the same on a second cluster, whose file
 * repeats a name.
 */
#include "lib/data/json.h"
#include "lib/data/yaml.h"
#include "tests/e2e/config/fixture.h"

namespace quarx {
namespace {

class EditConfig : public ConfigTest {
 protected:
  // The editor runs a script of sed's, and notes which file it was given.
  ProgramResult Edit(const std::string& script, const std::string& flags = "",
                     std::string_view answer = "yes\n") {
    // The script stands in single quotes in the shell, so `$a` reaches sed unexpanded, but a
    // script cannot itself hold a single quote. The path is written with `>` and no newline, so
    // `edited` holds just that of the last edit.
    env["EDITOR"] = WriteScript("editor", "printf %s \"$1\" > edited; sed -i '" + script + "' \"$1\"");
    return Quarx("cluster edit-config " + cluster + " " + flags, answer);
  }

  std::string EditedPath() const { return ReadFile(HomePath("edited")); }

  // The parameters of the one request, which is then removed.
  Value TakeParameters() {
    // The removal lets a loop edit again and find a single request in the next round.
    const Value request = Only("opsrequests");
    server.Remove("opsrequests", data::GetString(request, {"metadata", "name"}));
    return data::Get(request, {"spec", "reconfigures"}).as_array().at(0).at("parameters");
  }

  std::string cluster = "mycluster";
};

// The answer `maybe` is rejected and the question put again; `YES` then passes although it is in
// capitals. Parameters come out in order of name: binlog_format is appended last but stands first.
TEST_F(EditConfig, SubmitsExactlyTheChangedParameters) {
  const ProgramResult result = Edit("s/=100/=300/; $a binlog_format=ROW", "", "maybe\nYES\n");
  EXPECT_THAT(result, Succeeds("-max_connections=100\n+max_connections=300\n"));
  EXPECT_THAT(result.out, HasSubstr("Config patch(updated parameters): \n"
                                    R"({"mysqld":{"binlog_format":"ROW","max_connections":"300"}})"
                                    "\n\nWarning: Are you sure you want to apply these changes?\n"));
  EXPECT_THAT(result.out + result.err, HasSubstr(R"(typed "maybe" does not match "[yes no]")"));
  EXPECT_THAT(Reconfigures(), Holds(R"(
- componentName: mysql
  parameters: [{key: binlog_format, value: ROW}, {key: max_connections, value: "300"}])"));
  EXPECT_THAT(BaseName(EditedPath()), StartsWith("my.cnf-edit-"));
  EXPECT_FALSE(FileExists(EditedPath()));
}

// Three ways to end in success without a request: the text is unchanged; the text differs, but by
// a comment that alters no parameter; the change is real and is declined.
TEST_F(EditConfig, NoChangeAndTheAnswerNoEndWithoutARequest) {
  EXPECT_THAT(Edit(""), Succeeds("Edit cancelled, no changes made.\n"));
  EXPECT_THAT(Edit("$a # a remark"), Succeeds("No parameters changes made.\n"));
  EXPECT_THAT(Edit("s/1GB/2GB/", "", "No\n"), Succeeds("incurs a cluster restart"));
  EXPECT_THAT(Writes(), IsEmpty());
}

// The answer is empty, so a question would find no reply. The diff, the patch and the warning go
// to the error output, which leaves the standard output to the request.
TEST_F(EditConfig, ADryRunPrintsTheRequestAloneAndAsksNothing) {
  const std::tuple<std::string, const char*, const char*, const char*> cases[] = {
      // A change that needs no restart has only the question to warn with, which is not asked.
      {"json", "s/=100/=300/", "+max_connections=300\n", ""},
      {"yaml", "s/1GB/2GB/", "+buffer_size=2GB\n", "Warning: The parameter change incurs a cluster restart"},
  };
  for (const auto& [format, script, diff, warning] : cases) {
    const ProgramResult result = Edit(script, "--dry-run -o " + format, "");
    ASSERT_THAT(result, Succeeds()) << format;
    EXPECT_THAT(result.err, HasSubstr(diff)) << format;
    EXPECT_THAT(result.err, HasSubstr("Config patch(updated parameters): \n{")) << format;
    EXPECT_THAT(result.err, HasSubstr(warning)) << format;
    EXPECT_THAT(result.out + result.err, Not(HasSubstr("Please type"))) << format;
    EXPECT_THAT(result.out + result.err, Not(HasSubstr("Are you sure"))) << format;
    const Value request = format == "json" ? data::ParseJson(result.out) : data::ParseYaml(result.out);
    EXPECT_THAT(request, Holds("spec: {type: Reconfiguring, reconfigures: [{componentName: mysql}]}"))
        << format;
  }
  const ProgramResult unchanged = Edit("", "--dry-run");
  EXPECT_THAT(unchanged, Succeeds());
  EXPECT_EQ(unchanged.out, "");
  EXPECT_THAT(unchanged.err, HasSubstr("Edit cancelled, no changes made.\n"));
  EXPECT_THAT(Writes(), IsEmpty());
}

// An editor draws on the standard output it is given; with ours redirected, as for `edit-config --dry-run -o
// json > request.json`, its screen must not end up in the request.
TEST_F(EditConfig, TheEditorsScreenIsNotPartOfADryRunsRequest) {
  // Edit() would put its own script in EDITOR, so the command is run directly. This editor writes
  // to its standard output before it makes a valid change.
  env["EDITOR"] = WriteScript("editor", "printf 'EDITOR SCREEN\\n'; sed -i 's/=100/=300/' \"$1\"");
  const ProgramResult result = Quarx("cluster edit-config mycluster --dry-run -o json", "");
  ASSERT_THAT(result, Succeeds());
  EXPECT_THAT(result.err, HasSubstr("EDITOR SCREEN"));
  EXPECT_THAT(data::ParseJson(result.out), Holds("spec: {type: Reconfiguring}"));
  EXPECT_THAT(Writes(), IsEmpty());
}

// One bad change refuses the whole edit: s/1GB/2GB/ and s/=100/=300/ are accepted by themselves in
// other tests, but not beside a refused change. Deleting needs --enable-delete, yet an immutable
// parameter stays refused with it, as it does when the map around it is replaced by 1. The `3a`
// rows add a second max_connections; in a sed script that text runs to the end of the line, hence
// the newline before the next command.
TEST_F(EditConfig, ARefusedEditCreatesNothingAndIsKept) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/buffer_size/d", "", "delete config parameter [buffer_size] is not support!"},
      {"s,/data,/tmp,", "", "parameter[[datadir]] is immutable"},
      {"s/\\[a/[b/", "--config-file=proxy.yaml", "parameter[[pool.peers]] is immutable"},
      {"s/{.*/1/", "--config-file=proxy.yaml", "parameter[[pool.peers]] is immutable"},
      {"d", "--config-file=proxy.yaml --enable-delete", "parameter[[pool.peers]] is immutable"},
      {"3a max_connections=5", "", "the change of [mysqld.max_connections] cannot be submitted"},
      {"3a max_connections=5\ns/1GB/2GB/", "", "the change of [mysqld.max_connections] cannot be submitted"},
      {"$a bare", "", "ini: line 7: key-value delimiter not found"},
      {"s/3306/3307/; s/=100/=300/", "", "the change of [client.port] cannot be submitted"},
      {"3,$d", "--enable-delete", "the change of [mysqld] cannot be submitted"},
      {"s/1/2/", "--config-spec=server --config-file=init.sql", "[init.sql] cannot be changed by parameters"},
      {"s/1/2/", "--config-file=init.sql", "[init.sql] cannot be changed by parameters"},
      {"s/1GB/8GB/", "", "failed to validate edited config: ["},
  };
  for (const auto& [script, flags, message] : cases) {
    const ProgramResult result = Edit(script, flags);
    EXPECT_THAT(result, Fails(message));
    EXPECT_THAT(result.out, Not(HasSubstr("Warning:")));
    EXPECT_THAT(result.err, HasSubstr("changes are kept in " + EditedPath()));
    EXPECT_TRUE(FileExists(EditedPath()));
  }
  // A wrong file name is answered with the names to choose from: those of one template when
  // --config-spec narrows the search, otherwise those of both.
  EXPECT_THAT(Edit("", "--config-spec=server --config-file=x"),
              Fails("cannot find config file[name=x] in the configspec[name=server], all configfiles: "
                    "[init.sql my.cnf]"));
  EXPECT_THAT(
      Edit("", "--config-file=other.cnf"),
      Fails("cannot find config file[name=other.cnf] in the configspecs[server proxy], all configfiles: "
            "[init.sql my.cnf proxy.yaml]"));
  EXPECT_THAT(Writes(), IsEmpty());
}

// Before the editor opens, as the other commands that make an OpsRequest refuse it before they ask.
TEST_F(EditConfig, RefusesANegativeTimeToLive) {
  const ProgramResult result = Edit("s/=100/=300/", "--ttlSecondsAfterSucceed=-5");
  EXPECT_THAT(result, Fails("--ttlSecondsAfterSucceed must not be negative, not -5"));
  // The editor script creates this file, so its absence shows that no editor was started.
  EXPECT_FALSE(FileExists(HomePath("edited")));
  EXPECT_THAT(Writes(), IsEmpty());
}

// The new content comes from the local file, as the script given to Edit() is empty. pool.size is
// missing there and is submitted as null, which takes --enable-delete. pool.users is a list and
// goes as one JSON text under a key marked with @. The immutable pool.peers passes because its
// value is unchanged.
TEST_F(EditConfig, ALocalFileMayRemoveParametersAndChangeLists) {
  Write("new.yaml", "pool: {peers: [a], users: [root, app]}");
  EXPECT_THAT(Edit("", "--config-file=proxy.yaml --replace --local-file=new.yaml --enable-delete"),
              Succeeds());
  EXPECT_THAT(
      Reconfigures(),
      Holds(
          R"(- parameters: [{key: "@pool.users", value: '["root","app"]'}, {key: pool.size, value: null}])"));
}

// A YAML 1.1 reader takes n, off and 010 for a boolean or a number, but to the database they are names.
TEST_F(EditConfig, YamlKeysKeepTheTextWritten) {
  // In YAML 1.1, 010 is octal for 8, so if they were read as numbers the keys 010 and 8 would fall
  // together as one.
  server.Patch("configmaps", "mycluster-mysql-proxy",
               data::ToJson(Object{{"data", Object{{"proxy.yaml", "n: 5\noff: x\non: 1\n010: a\n8: b\n"}}}}));
  const std::pair<const char*, const char*> cases[] = {
      {"s/^n: 5/n: 6/", "[{key: 'n', value: '6'}]"},     {"s/^on: 1/on: 2/", "[{key: 'on', value: '2'}]"},
      {"s/^off: x/off: z/", "[{key: 'off', value: z}]"}, {"s/^010: a/010: c/", "[{key: '010', value: c}]"},
      {"$a y: 1", "[{key: 'y', value: '1'}]"},
  };
  for (const auto& [script, parameters] : cases) {
    EXPECT_THAT(Edit(script, "--config-file=proxy.yaml"), Succeeds("created successfully")) << script;
    EXPECT_THAT(TakeParameters(), Holds(parameters)) << script;
  }
}

// Of a key written twice, or a YAML file's second document, the parameters of the file see nothing.
TEST_F(EditConfig, RefusesAndKeepsAChangeOfAValueThatTheParametersDoNotSee) {
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"properties", "a=1\nb=1\na=2\n", "1s/1/9/",
       "the change of [a] cannot be submitted: a reconfiguring "
       "request carries only one value, the last, for each parameter"},
      {"dotenv", "A=1\nB=1\nA=2\n", "1s/1/9/", "the change of [a] cannot be submitted"},
      {"json", R"({"a": 1, "b": 1, "a": 2})", "s/1/9/", "the change of [a] cannot be submitted"},
      {"hcl", "a = 1\nb = 1\na = 2\n", "1s/1/9/", "the change of [a] cannot be submitted"},
      {"yaml", "pool: {size: 8}\n---\nb: 1\n", "s/b: 1/b: 2/",
       "the change of [b] cannot be submitted: a reconfiguring request carries only the values of the first "
       "document"},
      {"yaml", "a: 1\nb: 1\na: 2\n", "1s/1/9/",
       "the change of [a] cannot be submitted: a reconfiguring request carries only one value, the last, for "
       "each parameter"},
  };
  for (const auto& [format, stored, script, message] : cases) {
    server.Patch(
        "paramconfigrenderers", "mysql",
        data::ToJson(Object{
            {"spec", Object{{"configs", Array{Object{{"name", "proxy.yaml"},
                                                     {"templateName", "proxy"},
                                                     {"fileFormatConfig", Object{{"format", format}}}}}}}}}));
    server.Patch("configmaps", "mycluster-mysql-proxy",
                 data::ToJson(Object{{"data", Object{{"proxy.yaml", stored}}}}));
    const ProgramResult result = Edit(script, "--config-file=proxy.yaml");
    EXPECT_THAT(result, Fails(message)) << format;
    EXPECT_THAT(result.err, HasSubstr("changes are kept in " + EditedPath())) << format;
    EXPECT_TRUE(FileExists(EditedPath())) << format;
  }
  // The patches above go straight to the test server and do not count as writes.
  EXPECT_THAT(Writes(), IsEmpty());
}

// Of an XML element written more than once, the list of them is submitted; of an attribute written twice in
// one element, the first value is refused.
TEST_F(EditConfig, AnXmlEditIsSubmittedAsTheListOfARepeatedElement) {
  SetProxyFormat("xml");
  server.Patch("configmaps", "mycluster-mysql-proxy",
               data::ToJson(Object{
                   {"data", Object{{"proxy.yaml", "<r a=\"1\" a=\"2\"><b>1</b><c>1</c><b>2</b></r>"}}}}));
  // One of the two elements changes, from 1 to 9, but the request carries the whole list, [9,2].
  ASSERT_THAT(Edit("s,<b>1,<b>9,", "--config-file=proxy.yaml"), Succeeds());
  EXPECT_THAT(TakeParameters(), Holds(R"([{key: "@r.b", value: '[9,2]'}])"));
  // The dots in `a=.1.` match the double quotes. The attribute is reported with a dash, and its
  // last value stays 2.
  EXPECT_THAT(
      Edit("s/a=.1./a=\"9\"/", "--config-file=proxy.yaml"),
      Fails("the change of [r.-a] cannot be submitted: a reconfiguring request carries only one value, "
            "the last, for each parameter"));
  EXPECT_TRUE(FileExists(EditedPath()));
}

// A file that writes "cluster.name" as one key is checked and submitted with that key.
TEST_F(EditConfig, AFlatDottedKeyIsChangedAsWritten) {
  // The closed CUE struct admits no field but "cluster.name", so a key split into cluster and name
  // would fail the check.
  server.Patch(
      "parametersdefinitions", "proxy",
      "spec: {immutableParameters: null, parametersSchema: {cue: 'close({\"cluster.name\"?: string})', "
      "schemaInJSON: null}}");
  const std::pair<const char*, const char*> cases[] = {
      {"yaml", "cluster.name: es1\n"},
      {"json", R"({"cluster.name": "es1"})"},
  };
  for (const auto& [format, stored] : cases) {
    SetProxyFormat(format);
    server.Patch("configmaps", "mycluster-mysql-proxy",
                 data::ToJson(Object{{"data", Object{{"proxy.yaml", stored}}}}));
    ASSERT_THAT(Edit("s/es1/es2/", "--config-file=proxy.yaml"), Succeeds()) << format;
    EXPECT_THAT(TakeParameters(), Holds("[{key: cluster.name, value: es2}]")) << format;
  }
}

// The base constructors run first, so the server holds both clusters, and `cluster` then turns
// Edit() to the second.
class EditRedisConfig : public EditConfig {
 protected:
  EditRedisConfig() {
    Apply(ReadFile(SourcePath("tests/e2e/config/testdata/redis.yaml")));
    cluster = "cache";
  }

  void Store(const std::string& text) {
    server.Patch("configmaps", "cache-redis-redis-config",
                 data::ToJson(Object{{"data", Object{{"redis.conf", text}}}}));
  }
};

// Where `save` stands on more than one line before or after the edit, its first argument joins the
// key: `save 300 10` is key `save 300` with value 10. Where it is one line both times, the key is
// the bare name: `save 900 1` changed to `save 60 5` gives `save` with value `60 5`. Lines left
// alone are not submitted, and a deleted one is null under its own key.
TEST_F(EditRedisConfig, SubmitsTheLinesThatChangedAmongThoseOfOneName) {
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"save 900 1\nsave 300 10\n", "2d", "--enable-delete", "[{key: save 300, value: null}]"},
      {"save 900 1\n", "$a save 300 10", "", "[{key: save 300, value: '10'}]"},
      {"save 900 1\nsave 300 10\n", "s/300 10/300 20/", "", "[{key: save 300, value: '20'}]"},
      {"save 900 1\n", "s/900 1/60 5/", "", "[{key: save, value: 60 5}]"},
      {"save 900 1\nsave 300 10\nmaxmemory 1gb\n", "/save/d; s/1gb/2gb/", "--enable-delete",
       "[{key: maxmemory, value: 2gb}, {key: save 300, value: null}, {key: save 900, value: null}]"},
      {"# snapshots\nsave 900 1\nsave 300 10\nport 6379\n", "3a save 600 5", "",
       "[{key: save 600, value: '5'}]"},
  };
  for (const auto& [stored, script, flags, parameters] : cases) {
    Store(stored);
    const ProgramResult result = Edit(script, flags);
    EXPECT_THAT(result, Succeeds("created successfully")) << script;
    EXPECT_THAT(TakeParameters(), Holds(parameters)) << script;
  }
}

// Deleting one of two equal lines leaves the same keys and values, so a request would have nothing
// to say. Nor can it give a place among the lines: a new `save` after the others is accepted
// above, but one before the first is refused.
TEST_F(EditRedisConfig, RefusesWhatTheLinesOfParametersCannotSay) {
  const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
      {"save 900 1\nsave 300 10\n", "2d", "", "delete config parameter [save 300] is not support!"},
      {"save 900 1\nsave 900 1\n", "2d", "--enable-delete", "the change of [save] cannot be submitted"},
      {"save 900 1\nsave 300 10\n", "1i save 60 5", "", "the change of [save] cannot be submitted"},
  };
  for (const auto& [stored, script, flags, message] : cases) {
    Store(stored);
    const ProgramResult result = Edit(script, flags);
    EXPECT_THAT(result, Fails(message)) << script;
    EXPECT_THAT(result.out, Not(HasSubstr("Warning:"))) << script;
  }
  EXPECT_THAT(Names("opsrequests"), IsEmpty());
}

}  // namespace
}  // namespace quarx
