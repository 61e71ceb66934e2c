/*
 * Covers the last step of a failure, from an error to the text a user reads. ResponseError builds
 * an error from an HTTP answer, others come from local checks, and FatalMessage words them by
 * kind. The second test covers the predicates that callers use to tell errors apart.
 */
#include "lib/kube/status.h"

#include "tests/support/matchers.h"

namespace quarx::kube {
namespace {

// The argument is inserted as raw JSON, so it must be a complete value such as null or an object.
Error Invalid(std::string_view details) {
  return ResponseError(
      422, "application/json",
      fmt::format(R"({{"kind":"Status","reason":"Invalid","message":"no","details":{}}})", details));
}

TEST(FatalMessage, WordsEachKindOfError) {
  const Error missing = NotFoundError(kDeployments, "db");
  // Wrapping replaces the server heading with "error:", and a text that already starts that way
  // does not get it twice. A body that is not a Status gives way to a general sentence for its
  // code. Two equal causes count as one and stay on the line, while two different ones become
  // bullets.
  const std::pair<Error, const char*> cases[] = {
      {missing, R"(Error from server (NotFound): deployments.apps "db" not found)"},
      {missing.Wrap("scale"), R"(error: scale: deployments.apps "db" not found)"},
      {AggregateError({missing, Error("other")}),
       "Error from server (NotFound): deployments.apps \"db\" not found\nother"},
      {Error("error: once"), "error: once"},
      {ResponseError(500, "", R"({"kind":"Status","message":"boom"})"), "Error from server: boom"},
      {ResponseError(404, "text/plain", "404 page not found\n"),
       "Error from server (NotFound): the server could not find the requested resource"},
      {ResponseError(502, "application/zip", "PK"),
       R"(Error from server (InternalError): an error on the server ("unknown") has prevented the request from succeeding)"},
      {Invalid("null"), "The request is invalid: no"},
      {Invalid(R"({"kind":"Pod","name":"a"})"), R"(The Pod "a" is invalid)"},
      {Invalid(R"({"causes":[{"field":"f","message":"m"},{"field":"f","message":"m"}]})"),
       "The request is invalid: f: m"},
      {Invalid(
           R"({"kind":"Pod","name":"a","causes":[{"field":"f","message":"m"},{"field":"g","message":"n"}]})"),
       "The Pod \"a\" is invalid: \n* f: m\n* g: n"},
      {InvalidConfigurationError({"a", "b"}), "Error in configuration: \n* a\n* b"},
      {NoResourceMatchError(kJobs),
       R"(the server doesn't have a resource type "jobs" in group "batch" and version "v1")"},
  };
  for (const auto& [error, expected] : cases) EXPECT_EQ(FatalMessage(error), expected);
}

TEST(Status, ReasonsSurviveWrappingAndOutrankTheCode) {
  // AlreadyExists and Conflict share code 409, so only the reason can tell them apart, and it must
  // still be found beneath the added context.
  const Error exists = StatusError(Status{.code = 409, .reason = "AlreadyExists"}).Wrap("create");
  EXPECT_TRUE(IsAlreadyExists(exists));
  EXPECT_FALSE(IsConflict(exists));
  // Without a reason the code decides, and 409 then means a conflict.
  EXPECT_TRUE(IsConflict(StatusError(Status{.code = 409})));
}

}  // namespace
}  // namespace quarx::kube
