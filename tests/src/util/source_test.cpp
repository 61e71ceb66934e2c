/*
 * Checks that one function takes its text from the given stream for "-", from a file for a path
 * and over HTTP for an address, and that a 404 becomes an Error naming the address and status, not
 * a result.
 */
#include "src/util/source.h"

#include <sstream>

#include "tests/support/file_server.h"
#include "tests/support/program.h"

namespace quarx::util {
namespace {

using SourceTest = ProgramTest;

TEST_F(SourceTest, ReadsInputAFileOrAnAddressButNoErrorPage) {
  std::istringstream in("from\ninput\n");
  FileServer server;
  server.Serve("/spec.yaml", "from the server");

  EXPECT_EQ(MultipleSourceComponents("-", in), "from\ninput\n");
  EXPECT_EQ(MultipleSourceComponents(Write("spec.yaml", "from a file"), in), "from a file");
  EXPECT_EQ(MultipleSourceComponents(server.Url("/spec.yaml"), in), "from the server");
  EXPECT_THAT(ErrorOf([&] { MultipleSourceComponents(server.Url("/gone.yaml"), in); }),
              ::testing::AllOf(HasSubstr(server.Url("/gone.yaml")), HasSubstr("404")));
}

}  // namespace
}  // namespace quarx::util
