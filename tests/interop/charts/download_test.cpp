// How the real helm and quarx tell of a chart that cannot be downloaded: by the address that they tried,
// never as a failure of the API server.
#include "tests/support/file_server.h"
#include "tests/support/program.h"

namespace quarx {
namespace {

using ChartDownloadTest = ProgramTest;

// The message without the word that each program puts before it.
std::string Message(const ProgramResult& result) {
  std::string_view err = TrimSuffix(result.err, "\n");
  for (const std::string_view prefix : {"Error: ", "error: "}) {
    if (err.starts_with(prefix)) return std::string(err.substr(prefix.size()));
  }
  return std::string(err);
}

TEST_F(ChartDownloadTest, AFailedConnectionNamesTheAddress) {
  REQUIRE_PEER("helm");
  FileServer files;
  files.Answer("/dropped.tgz", {.delivery = Delivery::kDropped});
  const std::string addresses[] = {"http://127.0.0.1:1/e.tgz", files.Url("/dropped.tgz")};
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    const ProgramResult helm = Helm("pull " + address);
    const ProgramResult quarx = Quarx("cluster register far --source " + address);
    EXPECT_THAT(quarx, Fails());
    EXPECT_THAT(Message(quarx), StartsWith(fmt::format("Get \"{}\": ", address)));
    EXPECT_EQ(Message(quarx), Message(helm));
  }
}

}  // namespace
}  // namespace quarx
