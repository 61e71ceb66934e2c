/*
 * Asks the file server for paths that belong to a folder, a single file or a redirect, and checks
 * what answers and which paths it records.
 */
#include "tests/support/file_server.h"

#include "lib/base/files.h"
#include "lib/net/http.h"
#include "tests/support/matchers.h"

namespace quarx {
namespace {

TEST(FileServerTest, TheLongestPathThatFitsAnswers) {
  const TempDirectory folder("quarx-test-");
  WriteFile(JoinPath(folder.path(), "index.yaml"), "from the folder");
  FileServer server;
  server.ServeFolder("/charts/", folder.path());
  server.Serve("/charts/a.tgz", "archive");
  server.Answer("/moved", {.status = 302, .headers = {{"Location", "/charts/a.tgz"}}});

  EXPECT_EQ(net::Fetch({.url = server.Url("/charts/index.yaml?x=1")}), "from the folder");
  EXPECT_EQ(net::Fetch({.url = server.Url("/moved")}), "archive");
  EXPECT_THAT(ErrorOf([&] { net::Fetch({.url = server.Url("/charts/b.tgz")}); }), HasSubstr("404"));
  // The query is left out, the redirect counts as two requests, and the path that failed is listed
  // too.
  EXPECT_THAT(server.Paths(), ElementsAre("/charts/index.yaml", "/moved", "/charts/a.tgz", "/charts/b.tgz"));
}

}  // namespace
}  // namespace quarx
