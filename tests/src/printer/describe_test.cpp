/*
 * Checks the text that describe views print for times, warning events, conditions and chart
 * values. The fixture fixes the time zone so that the expected local times hold on every machine,
 * and collects output in one stream that keeps growing within a test.
 */
#include "src/printer/describe.h"

#include <ctime>
#include <sstream>

#include "lib/data/yaml.h"
#include "src/printer/events.h"
#include "src/printer/times.h"
#include "tests/support/program.h"

namespace quarx::printer {
namespace {

kube::Timestamp At(std::string_view time) { return {ParseTime(fmt::format("2024-03-05T{}Z", time))}; }

class ViewTest : public ::testing::Test {
 protected:
  ViewTest() {
    // In this POSIX notation the sign is reversed: CST-8 is eight hours ahead of UTC, so 06:03Z
    // prints as 14:03. The C library takes up the change through tzset.
    SetEnv("TZ", "CST-8");
    tzset();
  }

  std::ostringstream out;
};

TEST_F(ViewTest, TimesAreLocalAndCutOffRatherThanRounded) {
  EXPECT_EQ(TimeFormat(At("06:03:59.9999")), "Mar 05,2024 14:03 UTC+0800");
  EXPECT_EQ(TimeFormat(At("06:03:59.9999"), Precision::kSecond), "Mar 05,2024 14:03:59 UTC+0800");
  EXPECT_EQ(TimeFormat(At("06:03:59.2509"), Precision::kMillisecond), "Mar 05,2024 14:03:59.250 UTC+0800");
  EXPECT_EQ(TimeFormat({}), "");
  // 119.9 seconds are cut to 119 and stay in seconds. An end before the start gives "1s" rather
  // than a negative time.
  EXPECT_EQ(GetHumanReadableDuration(At("06:00:00"), At("06:01:59.9")), "119s");
  EXPECT_EQ(GetHumanReadableDuration(At("06:00:00"), At("05:00:00")), "1s");
  EXPECT_EQ(GetHumanReadableDuration({}), "<Unknown>");
}

TEST_F(ViewTest, WarningsComeEarliestFirst) {
  const auto events = data::DecodeEach<kube::Event>(data::ParseYamlDocuments(R"(
{type: Normal, reason: Fine}
---
{type: Warning, reason: Late, lastTimestamp: '2024-03-05T02:00:00Z', involvedObject: {kind: Pod, name: p}}
---
{type: Warning, reason: Undated, message: m, involvedObject: {kind: Service, name: s},
 metadata: {creationTimestamp: '2024-03-05T03:00:00Z'}})"));
  PrintAllWarningEvents({events.front()}, out);
  EXPECT_EQ(out.str(), "\nWarning Events: <none>\n");
  PrintAllWarningEvents(events, out);
  EXPECT_THAT(Squeezed(out.str()), EndsWith(R"(Warning Events:
TIME TYPE REASON OBJECT MESSAGE
Mar 05,2024 11:00 UTC+0800 Warning Undated Service/s m
Mar 05,2024 10:00 UTC+0800 Warning Late Instance/p
)"));
}

TEST_F(ViewTest, ConditionsHaveATitleOnlyWhenThereAreAny) {
  PrintConditions({}, out);
  // The condition has no time, so its row seems to start with the type once the blanks are
  // squeezed.
  PrintConditions({{.type = "Ready", .status = "False", .reason = "Down", .message = "m"}}, out);
  EXPECT_EQ(Squeezed(out.str()),
            "\nConditions:\nLAST-TRANSITION-TIME TYPE REASON STATUS MESSAGE\nReady Down False m\n");
}

TEST_F(ViewTest, ValuesAreFlattenedOneLevel) {
  const Value values =
      data::ParseYaml("{replicas: 3, none: ~, image: {tag: '8.0', id: ~, pull: {a: <}}, extra: {}}");
  // Only image is opened, by one level: pull stays JSON with "<" escaped, and the empty map stays
  // whole. A null prints as <nil> at the top but as null inside a map.
  PrintHelmValues(values.get_object(), Format::kWide, out);
  EXPECT_EQ(Squeezed(out.str()), R"(KEY VALUE
extra {}
image.id null
image.pull {"a":"\u003c"}
image.tag "8.0"
none <nil>
replicas 3
)");
}

}  // namespace
}  // namespace quarx::printer
