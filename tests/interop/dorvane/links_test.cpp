// What the real helm and quarx do with a repositories file that is a link.
#include <filesystem>

#include "tests/support/platform.h"

namespace quarx {
namespace {

using RepositoriesLinkTest = PlatformTest;

// What a change of the file left: whether it succeeded, whether the link is still one, and the kind and
// permissions of the file at its end.
struct Outcome {
  bool succeeded = false;
  FileKind link = FileKind::kMissing;
  FileKind target = FileKind::kMissing;
  mode_t permissions = 0;

  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  *out << fmt::format("{{succeeded: {}, link: {}, target: {}, permissions: {:o}}}", outcome.succeeded,
                      static_cast<int>(outcome.link), static_cast<int>(outcome.target), outcome.permissions);
}

TEST_F(RepositoriesLinkTest, AFileThatIsALinkIsWrittenThroughIt) {
  REQUIRE_PEER("helm");
  struct Case {
    const char* name;
    const char* points_at;  // from the folder of the file; "@" stands for the home
    const char* end;        // where the chain of links ends, from the home
    const char* next = "";  // a second link at `end`, and where it points
    const char* existing = "";
  };
  const Case cases[] = {
      {"missing, absolute", "@/state/repositories.yaml", "state/repositories.yaml"},
      {"missing, relative", "../../state/repositories.yaml", "state/repositories.yaml"},
      {"missing, at the end of a chain", "../../state/next", "state/next", "repositories.yaml"},
      {"missing, in a folder that is missing", "../../none/repositories.yaml", "none/repositories.yaml"},
      {"there, of its own permissions", "@/state/repositories.yaml", "state/repositories.yaml", "",
       "apiVersion: v1\n"},
  };
  const std::string link = HomePath(".config/helm/repositories.yaml");
  const auto run = [&](const Case& c, const auto& command) {
    RemoveAll(HomePath(".config/helm"));
    RemoveAll(HomePath("state"));
    MakeDirectories(HomePath(".config/helm"));
    MakeDirectories(HomePath("state"));
    const std::string points_at = c.points_at;
    std::filesystem::create_symlink(points_at.starts_with('@') ? HomePath() + points_at.substr(1) : points_at,
                                    link);
    std::string end = HomePath(c.end);
    if (*c.next != '\0') {
      std::filesystem::create_symlink(c.next, end);
      end = JoinPath(DirName(end), c.next);
    }
    if (*c.existing != '\0') {
      WriteFile(end, c.existing, 0640);
      chmod(end.c_str(), 0640);
    }
    const ProgramResult result = command();
    const FileInfo target = Stat(end);
    return Outcome{result.status == 0, Stat(link, Links::kDoNotFollow).kind, target.kind, target.permissions};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome helm = run(c, [&] { return Helm("repo add dorvane " + files.Url()); });
    const Outcome quarx = run(c, [&] { return Quarx("dorvane list-versions"); });
    EXPECT_EQ(quarx, helm);
    EXPECT_EQ(quarx.link, FileKind::kLink);
  }
}

}  // namespace
}  // namespace quarx
