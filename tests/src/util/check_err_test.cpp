/*
 * Passes errors of different make-up to CheckErr and compares both the text it writes and the exit
 * status it returns.
 */
#include "src/util/check_err.h"

#include <sstream>

#include "lib/kube/status.h"
#include "tests/support/matchers.h"

namespace quarx::util {
namespace {

TEST(CheckErr, GivesMessageAndStatus) {
  // Bare, this error gets the sentence for an invalid request; once wrapped, it gets the ordinary
  // "error: " prefix and its own message.
  const Error invalid = kube::StatusError(kube::Status{.code = 422, .reason = "Invalid", .message = "bad"});
  const struct {
    Error error;
    const char* printed;
    // The status is 1 unless the error carries another: ChildExit{7} gives 7, and Interrupted{15}
    // gives 128 + 15 = 143 even through a Wrap. A silent exit prints nothing, also inside an
    // aggregate, until a Wrap gives it a text.
    int status;
  } kCases[] = {
      {Error("error: once"), "error: once\n", 1},
      {AggregateError({Error("a"), Error("b")}), "a\nb\n", 1},
      {AggregateError({SilentExitError()}), "", 1},
      {SilentExitError().Wrap("edit"), "error: edit: exit\n", 1},
      {invalid, "The request is invalid: bad\n", 1},
      {invalid.Wrap("create"), "error: create: bad\n", 1},
      {Error("command terminated").With(ChildExit{7}), "command terminated\n", 7},
      {Error("interrupted by SIGTERM").With(Interrupted{15}).Wrap("install"),
       "error: install: interrupted by SIGTERM\n", 143},
  };
  for (const auto& row : kCases) {
    std::ostringstream err;
    EXPECT_EQ(CheckErr(row.error, err), row.status) << row.error.message();
    EXPECT_EQ(err.str(), row.printed);
  }
}

TEST(CheckErr, HintsAtTheRetiredCredentialVersion) {
  std::ostringstream err;
  EXPECT_EQ(
      CheckErr(Error(R"(exec plugin: invalid apiVersion "client.authentication.k8s.io/v1alpha1")"), err), 1);
  EXPECT_THAT(err.str(), HasSubstr("v1alpha1\"\nhint: if you are using Amazon EKS"));
}

}  // namespace
}  // namespace quarx::util
