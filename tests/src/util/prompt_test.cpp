/*
 * Feeds Confirm from a string stream and checks when it accepts an answer, what it prints after a
 * wrong one and how it cleans the message. Input that ends before a match gives the error ^D.
 */
#include "src/util/prompt.h"

#include <sstream>

#include "tests/support/matchers.h"

namespace quarx::util {
namespace {

TEST(Confirm, AsksUntilTheAnswerMatches) {
  // Names may be typed in any order but with single blanks: "b a" passes, "a  b" does not. Without
  // names the answer is yes in any case; given names are compared with their case, so YES fails
  // for yes.
  const struct {
    Strings names;
    const char* input;
    const char* error;
    const char* output;
  } kCases[] = {
      {{"b", "a"}, "a\na  b\nb a", "(no error)", ">> typed \"a  b\" does not match \"a b\"\n"},
      {{}, "YES\r\n", "(no error)", "Sure?\nPlease type the name again"},
      {{}, "Y\n", "^D", "typed \"y\" does not match \"yes\""},
      {{"yes", "a"}, "a YES\n", "^D", "does not match"},
      {{"a"}, "", "^D", ""},
  };
  for (const auto& row : kCases) {
    std::stringstream in(row.input), out;
    EXPECT_EQ(ErrorOf([&] { Confirm(row.names, {in, out, out}, "Sure?"); }), row.error) << row.input;
    EXPECT_THAT(out.str(), HasSubstr(row.output));
  }
}

// A message may quote a text from elsewhere; one that the program has put together keeps its styles.
TEST(Confirm, ShowsTheMessageAsItIsCleaned) {
  const std::pair<term::ShownLines, const char*> kCases[] = {
      {"Delete a\x1b]0;pwn\a\u009b2J?", "Delete a^[]0;pwn\a\\u009b2J?\n"},
      {term::ShownLines::Verbatim("Delete \x1b[1ma\x1b[0m?"), "Delete \x1b[1ma\x1b[0m?\n"},
  };
  for (const auto& [message, shown] : kCases) {
    // With no names a single yes ends the dialogue.
    std::stringstream in("yes\n"), out;
    Confirm({}, {in, out, out}, message);
    EXPECT_THAT(out.str(), StartsWith(shown));
  }
}

}  // namespace
}  // namespace quarx::util
