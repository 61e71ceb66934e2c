/*
 * Pins how Redis configuration text is split into words, edited and written back. The word tests
 * call the splitter and encoder directly; the others go through LoadConfig, change the loaded
 * object and compare what Marshal returns. Comments, spacing and the naming of repeated directives
 * are part of what must hold.
 */
#include "src/configuration/formats/redis_words.h"
#include "src/configuration/registry.h"
#include "tests/support/matchers.h"

namespace quarx::configuration::formats {
namespace {

TEST(Redis, LinesSplitIntoWords) {
  const std::pair<const char*, Strings> cases[] = {
      {"a \t b", {"a", "b"}},
      {R"(a "" '')", {"a", "", ""}},
      {R"(pre"x y" 'it\'s \n')", {"prex y", "it's n"}},
      {R"("\q\"\\\n\f\v\x41\u00e9\U0001F600")", {"q\"\\\n\f\vAé😀"}},
      {R"("\xZZ\u12\0")", {"xZZu120"}},
      {"\xFF", {"\uFFFD"}},
  };
  for (const auto& [line, words] : cases) EXPECT_EQ(SplitRedisWords(line), words);

  const std::pair<const char*, const char*> malformed[] = {
      {R"(a "b)", "unterminated quotes."},
      {R"(a "b\)", "unterminated quotes."},
      {R"(a 'b\')", "unterminated single quotes."},
      {R"(a "b"c)", "closing quote must be followed by a space or end."},
  };
  for (const auto& [line, message] : malformed) {
    EXPECT_EQ(ErrorOf([&] { LoadConfig(line, "redis"); }), message);
  }
}

TEST(Redis, EveryEncodedWordReadsBack) {
  // The empty word needs quotes to count as a word, and \xFF must be written as an escape, since
  // the splitter turns the raw byte into U+FFFD.
  for (const std::string word :
       {"", "it's", "a b", "\f\v\a\b", "\x01 \x7F", "\u200B \U000E0001", "\xFF", "back\\slash", "\""}) {
    EXPECT_THAT(SplitRedisWords(EncodeRedisWord(word)), ElementsAre(word));
  }
}

TEST(Redis, AnUnchangedFileIsWrittenLineForLine) {
  // Line ends become \n and outer blanks go, but the spacing and quotes inside a line stay.
  EXPECT_EQ(LoadConfig(" # one\r\nport   '1' \r\n\r\n# last\r\n", "redis")->Marshal(),
            "# one\nport   '1'\n\n# last");
  EXPECT_EQ(LoadConfig("# only\n# comments\n", "redis")->Marshal(), "# only\n# comments");
}

TEST(Redis, AChangeKeepsTheCommentsButThoseOfARemovedDirective) {
  const auto redis =
      LoadConfig("# one\nsave 900 1\nsave 300 10\n\n# gone\nport 1\n# lone\ndir /a\n# last", "redis");
  // With two save lines, the first argument belongs to the name. Plain "save" matches neither, so
  // its update adds a line and its removal takes nothing away.
  redis->Update("save 900", 2);
  redis->Update("save", "60 5");
  redis->Update("appendonly", true);
  redis->Update("dir", "\"/my data\"");
  redis->RemoveKey("port");
  redis->RemoveKey("save");
  EXPECT_EQ(redis->Marshal(),
            "# one\nsave 900 2\nsave 300 10\n# lone\ndir \"/my data\"\n# last\nappendonly true\nsave 60 5");
}

TEST(Redis, AnUpdateThatFailsChangesNothing) {
  const auto redis = LoadConfig("dir   /a", "redis");
  EXPECT_EQ(ErrorOf([&] { redis->Update("dir", "\"open"); }), "unterminated quotes.");
  // The three spaces show that the line was not rebuilt.
  EXPECT_EQ(redis->Marshal(), "dir   /a");
}

TEST(Redis, RepeatedNamesTakeAsManyWordsAsTellThemApart) {
  // A name grows word by word until it is unique: "u a x" needs three words, and the rest of the
  // line is the value. Identical lines end up as one key.
  const std::pair<const char*, const char*> cases[] = {
      {"u a x 1\nu a y 2\nu b", R"({"u a x":"1","u a y":"2","u b":""})"},
      {"load a\nload b c", R"({"load a":"","load b":"c"})"},
      {"s 1 2\ns 1 2", R"({"s 1 2":""})"},
  };
  for (const auto& [text, parameters] : cases) {
    EXPECT_EQ(data::ToJson(LoadConfig(text, "redis")->GetAllParameters()), parameters);
  }
  EXPECT_EQ(LoadConfig("save \"\"", "redis")->Get("save"), "");
}

}  // namespace
}  // namespace quarx::configuration::formats
