// How the program ends when the way to the server is broken.
#include "tests/support/cluster.h"

namespace quarx {
namespace {

// The trailing blank lets ExpectFailure append its flags directly, so an empty string of flags
// still gives a valid command.
constexpr char kList[] = "clusterdefinition list ";

class BrokenConnectionTest : public ClusterTest {
 protected:
  // Applies one object at a time, named d0 up to d(count-1), so no two collide. The doubled braces
  // are fmt's escape for single ones in the YAML.
  void AddDefinitions(int count) {
    for (int i = 0; i < count; ++i) {
      Apply(fmt::format(
          "{{apiVersion: apps.dorvane.io/v1, kind: ClusterDefinition, metadata: {{name: d{}}}}}", i));
    }
  }

  // Matches the message by its start, so a caller may give just the part that matters, while
  // stdout has to be wholly empty: a list that was partly printed before the failure would be
  // caught here.
  void ExpectFailure(const std::string& flags, const std::string& message) const {
    const ProgramResult result = Quarx(kList + flags);
    EXPECT_THAT(result, Fails());
    EXPECT_THAT(result.err, StartsWith(message));
    EXPECT_EQ(result.out, "") << flags;
  }
};

TEST_F(BrokenConnectionTest, EachFailureHasItsMessage) {
  ExpectFailure(
      "--server https://127.0.0.1:1",
      "The connection to the server 127.0.0.1:1 was refused - did you specify the right host or port?\n");
  // This authority comes from a set of certificates made on the spot, which did not sign the
  // server's own, so verification has to fail.
  ExpectFailure(
      "--certificate-authority " + Write("ca.pem", MakeCertificates().authority),
      "Unable to connect to the server: tls: failed to verify certificate: x509: certificate signed by "
      "unknown authority\n");
  ExpectFailure("--token wrong", "error: You must be logged in to the server (Unauthorized)\n");

  server.Inject({}, Fault::Stall(), {.count = 1});
  ExpectFailure("--request-timeout 500ms",
                "Unable to connect to the server: net/http: request canceled (Client.Timeout exceeded while "
                "awaiting headers)\n");
  server.ClearFaults();
  // The body returns quoted inside the error with its final newline trimmed.
  server.Inject(
      {}, Fault::Answer({.status = 502, .body = "<html>Bad Gateway</html>\n", .content_type = "text/html"}));
  ExpectFailure(
      "", R"(Error from server (InternalError): an error on the server ("<html>Bad Gateway</html>") has)");
  server.ClearFaults();
  server.Forbid({});
  ExpectFailure("", "Error from server (Forbidden): clusterdefinitions.apps.dorvane.io is forbidden");
}

TEST_F(BrokenConnectionTest, AListThatBreaksOffOnItsSecondPageIsNotPrinted) {
  // One more than a page of 500 holds, so the list needs a second request.
  AddDefinitions(501);
  for (const char* format : {"-o table", "-o json", "-o yaml"}) {
    // The first page is answered and the second is cut. The fault is good for one request, so each
    // format injects its own.
    server.Inject({.resource = "clusterdefinitions"}, Fault::Cut(), {.first = 2, .count = 1});
    ExpectFailure(format, "Unable to connect to the server: unexpected EOF\n");
  }
}

// The server carried the delete out, so a second one would only find the cluster gone.
TEST_F(BrokenConnectionTest, AWriteWhoseAnswerIsLostIsNotSentAgain) {
  Apply("{apiVersion: apps.dorvane.io/v1, kind: Cluster, metadata: {name: c1}}");
  server.Inject({.verb = "delete"}, Fault::AfterEffect(Fault::Reset()));
  const ProgramResult result = Quarx("cluster delete c1 --auto-approve");
  EXPECT_THAT(result, Fails());
  // A pattern, because the ports differ from run to run.
  EXPECT_THAT(result.err,
              ::testing::MatchesRegex("Unable to connect to the server: read tcp 127\\.0\\.0\\.1:[0-9]+->"
                                      "127\\.0\\.0\\.1:[0-9]+: read: connection reset by peer\n"));
  // A single delete shows that nothing was resent, and the empty list below that it took effect.
  // The cluster set up by Apply does not count among the writes.
  EXPECT_THAT(Writes(), ElementsAre("delete clusters c1"));
  EXPECT_THAT(Names("clusters"), IsEmpty());
}

}  // namespace
}  // namespace quarx
