/*
 * Turns connection flags back into command-line words and checks which are given, which are
 * withheld, and how they are quoted. ArgumentsOf returns the two lists: words ready for a shell,
 * and the bare names of flags whose values must not be shown.
 */
#include "lib/kube/connection_flags.h"

#include "lib/base/files.h"
#include "tests/support/matchers.h"

namespace quarx::kube {
namespace {

TEST(ConnectionArgumentsTest, GivesWhatChoosesTheClusterAndTheUserQuotedAndNoSecret) {
  // The namespace and the timeout choose neither cluster nor user, so they appear in neither list.
  ConnectionFlags flags;
  flags.kubeconfig = "/home/me/my kube's";
  flags.context = "prod";
  flags.cluster = "east";
  flags.user = "admin";
  flags.server = "https://10.0.0.1:6443";
  flags.insecure_skip_tls_verify = true;
  flags.token = "open-sesame";
  flags.as = "system:serviceaccount:ns:sa";
  flags.as_groups = {"ops", "db admins"};
  flags.namespace_ = "dv-system";
  flags.request_timeout = "5s";
  const ConnectionArguments arguments = ArgumentsOf(flags);
  // Inside single quotes a quote cannot be escaped, so the text is closed, an escaped quote added
  // and the text opened again. Words without special characters stay unquoted.
  EXPECT_THAT(arguments.words,
              ElementsAre(R"(--kubeconfig='/home/me/my kube'\''s')", "--context=prod", "--cluster=east",
                          "--user=admin", "--server=https://10.0.0.1:6443", "--insecure-skip-tls-verify",
                          "--as=system:serviceaccount:ns:sa", "--as-group=ops", "--as-group='db admins'"));
  EXPECT_THAT(arguments.withheld, ElementsAre("--token"));
}

// So that the line finds them from any folder.
TEST(ConnectionArgumentsTest, NamesEveryFileAbsolutely) {
  const std::string here = AbsolutePath(".");
  // Relative paths are joined to the current folder and cleaned of dots, so /keys/../me.key
  // becomes /me.key.
  const ConnectionArguments arguments = ArgumentsOf({.kubeconfig = "kc2",
                                                     .client_certificate = "tls/me.crt",
                                                     .client_key = "/keys/../me.key",
                                                     .certificate_authority = "./ca.crt"});
  EXPECT_THAT(arguments.words,
              ElementsAre(fmt::format("--kubeconfig={}/kc2", here),
                          fmt::format("--certificate-authority={}/ca.crt", here),
                          fmt::format("--client-certificate={}/tls/me.crt", here), "--client-key=/me.key"));
}

TEST(ConnectionArgumentsTest, TheDefaultsGiveNothing) {
  const ConnectionArguments arguments = ArgumentsOf({});
  EXPECT_THAT(arguments.words, IsEmpty());
  EXPECT_THAT(arguments.withheld, IsEmpty());
}

}  // namespace
}  // namespace quarx::kube
