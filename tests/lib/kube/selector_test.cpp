/*
 * Covers label selectors from text and from records, along with the name and label rules they
 * depend on. Parse reads the text, String prints a canonical form with sorted keys and values, and
 * Matches tests a set of labels. Text and records accept different operators, which is why both
 * ways in are tested.
 */
#include "lib/kube/selector.h"

#include "lib/kube/meta.h"
#include "lib/kube/validation.h"
#include "tests/support/matchers.h"

namespace quarx::kube {
namespace {

TEST(Selector, ParsesPrintsAndMatches) {
  // "blank" is present with an empty value while "tier" is absent, so "blank=" matches and "tier="
  // does not. The label "in" checks that an operator word can still serve as key and value.
  const StringMap labels = {{"app", "db"}, {"blank", ""}, {"example.com/rank", "5"}, {"in", "notin"}};
  const struct {
    std::string_view text;
    std::string_view canonical;
    bool matches;
  } cases[] = {
      {" ", "", true},
      {"app = db", "app=db", true},
      {"app==web", "app==web", false},
      {"app!=db", "app!=db", false},
      {"tier!=db,app", "app,tier!=db", true},
      {"app,tier", "app,tier", false},
      {"!app", "!app", false},
      {"! tier,blank=", "blank=,!tier", true},
      {"tier=", "tier=", false},
      {"app in (web, db,web)", "app in (db,web)", true},
      {"app notin(db)", "app notin (db)", false},
      {"tier notin (db)", "tier notin (db)", true},
      {"blank in (a,)", "blank in (,a)", true},
      {"in in (notin)", "in in (notin)", true},
      {"example.com/rank>4,example.com/rank<10", "example.com/rank>4,example.com/rank<10", true},
      {"example.com/rank>5", "example.com/rank>5", false},
      {"app<5", "app<5", false},
  };
  // The canonical text sorts by key and drops repeated values, so (web, db,web) prints as
  // (db,web), and (a,) has an empty second value that sorts first. The negative forms != and notin
  // also match when the key is absent. Greater and less are strict, so rank 5 fails >5, and a
  // value that is no number, such as db, simply does not match.
  for (const auto& [text, canonical, matches] : cases) {
    const Selector selector = Selector::Parse(text);
    EXPECT_EQ(selector.String(), canonical);
    EXPECT_EQ(selector.Matches(labels), matches) << text;
  }
}

TEST(Selector, SaysWhatIsWrong) {
  // What the message expects depends on how far parsing got: after "a" an operator may follow,
  // after "a=b" only a comma or the end. The last three parse as requirements and fail on the
  // contents of a key or value.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"=a", "found '=', expected: !, identifier, or 'end of string'"},
      {"a,", "found '', expected: identifier after ','"},
      {"a=b c", "found 'c', expected: ',' or 'end of string'"},
      {"!a=b", "found '=', expected: ',' or 'end of string'"},
      {"a b", "unable to parse requirement: found 'b', expected: in, notin, ="},
      {"a in b", "found 'b', expected: '('"},
      {"a in (b", "found '', expected: ',' or ')'"},
      {"a=(", "found '(', expected: identifier"},
      {"a>b", "the value must be an integer"},
      {"a/b/c", R"(key: Invalid value: "a/b/c": a qualified name must consist)"},
      {"a=-b", R"(values[0][a]: Invalid value: "-b": a valid label must be)"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_THAT(ErrorOf([&] { Selector::Parse(text); }), HasSubstr(message)) << text;
  }
}

TEST(Selector, IsMadeFromARecord) {
  const LabelSelector record{{{"b", "1"}}, {{"c", "NotIn", {"y", "x"}}, {"a", "DoesNotExist"}}};
  // Plain labels and expressions end up in one list sorted by key, so b stands between a and c.
  EXPECT_EQ(Selector::FromRecord(record).String(), "!a,b=1,c notin (x,y)");
  EXPECT_EQ(ErrorOf([] {
              // Gt is allowed in text, as ">", but not in a record.
              Selector::FromRecord({{}, {{"a", "Gt", {"1"}}}});
            }),
            R"("Gt" is not a valid label selector operator)");
  EXPECT_THAT(ErrorOf([] { Selector::FromRecord({{}, {{"a", "In"}}}); }), HasSubstr("can't be empty"));
}

TEST(Validation, CountsTheBrokenRules) {
  // Each check returns one message per broken rule. 254 letters are one over the limit for a
  // subdomain, and "a/" breaks two rules at once with its empty name. Capitals are fine in the
  // name but not in the prefix before the slash. The case "a\n" guards against a pattern whose end
  // anchor also matches before a final line break.
  const struct {
    Strings (*check)(std::string_view);
    std::string text;
    size_t problems;
  } cases[] = {{CheckDns1123Subdomain, "a.b-c", 0},
               {CheckDns1123Subdomain, "a..b", 1},
               {CheckDns1123Subdomain, "a-.b", 1},
               {CheckDns1123Subdomain, Repeat("a", 254), 1},
               {CheckQualifiedName, "a.io/B_c", 0},
               {CheckQualifiedName, "A.io/b", 1},
               {CheckQualifiedName, "/b", 1},
               {CheckQualifiedName, "a/", 2},
               {CheckLabelValue, "", 0},
               {CheckLabelValue, "a\n", 1}};
  for (const auto& [check, text, problems] : cases) EXPECT_EQ(check(text).size(), problems) << text;
}

}  // namespace
}  // namespace quarx::kube
