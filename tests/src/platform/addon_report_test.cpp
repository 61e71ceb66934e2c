#include "src/platform/addon_report.h"

#include <sstream>

#include "tests/support/matchers.h"

namespace quarx::platform {
namespace {

namespace api = extensions::v1alpha1;

// The names come from the server, and are shown as the views show a server's text.
TEST(AddonReport, ShowsTheAddonsNamesAsTheViewsShowThem) {
  Addons addons;
  addons["a\x1b]0;pwn\a"].status.phase = api::kAddonPhaseEnabling;
  addons["b\u009b2J"].status.phase = api::kAddonPhaseEnabled;
  EXPECT_EQ(CheckAddons(addons, AddonGoal::kEnabled).output_msg,
            fmt::format("{:<48} Enabling\n  {:<48} OK", "a^[]0;pwn\a", "b\\u009b2J"));

  std::ostringstream out;
  PrintAddonMsg(out, addons, AddonGoal::kEnabled);
  EXPECT_THAT(out.str(), StartsWith("\nEnabling addons: a^[]0;pwn\a\n"));
}

}  // namespace
}  // namespace quarx::platform
