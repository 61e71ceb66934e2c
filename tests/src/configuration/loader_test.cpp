/*
 * Checks the loader that holds several config files at once, from merging parameters to answering
 * path queries. It is built from a map of files, a raw text or a reader that fetches files by key;
 * MergeFrom changes one file, ToCfgContent writes the files back and Query returns a result as
 * text. The last test covers FromStringMap, which turns texts into the typed values of a parameter
 * map.
 */
#include "src/configuration/loader.h"

#include "tests/src/configuration/fixtures.h"

namespace quarx::configuration {
namespace {

ConfigLoader Load(const StringMap& files) {
  return ConfigLoader(FromConfigData(files, Descriptions()), {.descriptions = Descriptions()});
}

TEST(Loader, MergesIntoTheSectionAndWritesOnlyDescribedFiles) {
  ConfigLoader loader = Load({{"my.cnf", "[mysqld]\na=1\nb=2"}, {"notes.txt", "?"}, {"other", "?"}});
  // A null value removes a, the new c is added and b stays as it was.
  loader.MergeFrom({{"a", nullptr}, {"c", 3}}, {.section_name = "mysqld"});
  // notes.txt has a description but no format and "other" has no description, so neither is
  // written.
  EXPECT_EQ(loader.ToCfgContent(), (StringMap{{"my.cnf", "[mysqld]\nb=2\nc=3\n"}}));
  EXPECT_EQ(ErrorOf([&] { loader.MergeFrom({}, {.file_name = "other"}); }),
            "not found the config file:[other]");
}

TEST(Loader, QueriesOneFileOneSectionOrAll) {
  const ConfigLoader loader = Load({{"my.cnf", "[mysqld]\nuser=db\nempty="}, {"app.yaml", "ports: [1, 2]"}});
  EXPECT_EQ(loader.Query("$.user", {"my.cnf", "mysqld"}), "db");
  // An empty value is returned as two quotes, which tells it from no text at all.
  EXPECT_EQ(loader.Query("$.mysqld.empty", {"my.cnf"}), R"("")");
  EXPECT_EQ(loader.Query("$..ports[*]", {.all_search = true}), "[1,2]");
  EXPECT_EQ(loader.Query("$..user", {.all_search = true}), "db");
  EXPECT_EQ(ErrorOf([&] {
              loader.Query("$.a", {"my.cnf", "client"});
            }),
            "the section[client] does not exist in the config file");
}

TEST(Loader, ReadsARawTextOrAsksTheReader) {
  EXPECT_EQ(ConfigLoader(RawConfig{"a: 1"}, {"yaml"}).Query("$.a", {"raw"}), "1");
  EXPECT_THAT(ErrorOf([] { ConfigLoader(RawConfig{}, {"yaml"}); }), StartsWith("rawdata not empty!"));

  const auto reader = [](const std::string& key) {
    // The error of the reader must come back wrapped together with the key that was asked for.
    if (key != "db/there") throw Error("not found");
    return StringMap{{"f", "a: 2"}};
  };
  EXPECT_EQ(ConfigLoader(ConfigResource{"db/there", reader}, {"yaml"}).Query("$.a", {}), "2");
  EXPECT_EQ(ErrorOf([&] {
              ConfigLoader(ConfigResource{"db/gone", reader}, {"yaml"});
            }),
            "failed to get cm, cm key: [db/gone]: [not found]");
}

TEST(ParameterMap, MarkedNamesCarryJsonAndNoTextRemoves) {
  // Doubling the text shows which values pass through the converter: only "text" does, while
  // marked names are read as JSON.
  const auto twice = [](std::string_view text, std::string_view) { return Value(Repeat(text, 2)); };
  // An empty text under a marked name means an empty array, but no text at all means removal.
  EXPECT_EQ(
      FromStringMap({{"@list", "[1,2]"}, {"@empty", ""}, {"@gone", {}}, {"off", {}}, {"text", "x"}}, twice),
      (ParameterMap{
          {"list", Array{1, 2}}, {"empty", Array()}, {"gone", nullptr}, {"off", nullptr}, {"text", "xx"}}));
  EXPECT_THAT(ErrorOf([] {
                FromStringMap({{"@list", "[1,"}});
              }),
              HasSubstr("parameter @list is not valid JSON"));
}

}  // namespace
}  // namespace quarx::configuration
