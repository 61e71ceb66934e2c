/*
 * Checks the typed records that stand for API objects, mostly by decoding a YAML value into a
 * struct and encoding it again. What a struct has no member for must survive that trip, and times
 * and secret bytes change form on the way. The last two tests cover the rules for percentages and
 * for tolerations.
 */
#include "lib/data/yaml.h"
#include "lib/kube/event.h"
#include "lib/kube/int_or_string.h"
#include "lib/kube/list.h"
#include "lib/kube/pod.h"
#include "lib/kube/secret.h"
#include "tests/support/matchers.h"

namespace quarx::kube {
namespace {

TEST(BuiltInRecords, KeepWhatTheyDoNotModel) {
  // Several fields are here because they are easily lost: the integer is 2^53 + 1 and would change
  // if it passed through a double, false and the empty lifecycle look like defaults, and future
  // belongs to no known part of a pod.
  const Value list = data::ParseYaml(R"(
kind: PodList
metadata: {continue: next}
items:
- kind: Pod
  apiVersion: v1
  metadata: {name: p, creationTimestamp: "2024-02-29T10:00:00Z", selfLink: /p, managedFields: [{manager: m}]}
  spec:
    securityContext: {runAsUser: 9007199254740993}
    enableServiceLinks: false
    containers:
    - name: db
      lifecycle: {}
      resources: {limits: {memory: 1Gi}}
      env: [{name: A, valueFrom: {resourceFieldRef: {resource: limits.cpu}}}]
  status: {phase: Running, qosClass: Burstable}
  future: [1]
)");
  const auto pods = data::Decode<List<Pod>>(list);
  EXPECT_EQ(QuantityOf(pods.items.at(0).spec.containers.at(0).resources.limits, "memory").Units(), 1 << 30);
  // Comparing with the whole input catches any field that was dropped, added or altered.
  EXPECT_EQ(data::Encode(pods), list);
}

TEST(BuiltInRecords, WriteTimesInUtc) {
  const Value event = data::Encode(data::Decode<Event>(data::ParseYaml(
      R"({firstTimestamp: "2024-01-01T01:00:00.5+02:00", eventTime: "2024-01-01T00:00:00.5Z"})")));
  // 01:00 at +02:00 is 23:00 UTC on the day before. This field is written in whole seconds, so the
  // half second goes, while eventTime keeps six decimals.
  EXPECT_EQ(event.at("firstTimestamp"), "2023-12-31T23:00:00Z");
  EXPECT_EQ(event.at("eventTime"), "2024-01-01T00:00:00.500000Z");
  EXPECT_EQ(event.at("lastTimestamp"), nullptr);
}

TEST(BuiltInRecords, ShowTimesThatDoNotParseAsUnknown) {
  using namespace std::chrono_literals;
  // Lowercase letters and a missing zone do not parse, and the year 1 counts as no time at all.
  // The age since 1700 stops at 292 years, about the most that 64-bit nanoseconds can hold.
  const std::pair<Value, std::string> kCases[] = {
      {"garbage", "<unknown>"},
      {"2020-01-01t00:00:00z", "<unknown>"},
      {"2020-01-01T00:00:00", "<unknown>"},
      {true, "<unknown>"},
      {"0001-01-01T00:00:00Z", "<unknown>"},
      {"1700-01-01T00:00:00Z", "292y"},
      {Value(FormatTime(Now() - 50h)), "2d2h"},
  };
  for (const auto& [created, age] : kCases) {
    const Value object = Object{{"metadata", Object{{"creationTimestamp", created}}}};
    // Decoding with kShown lets a bad time through so that the object can still be displayed. The
    // default mode used below throws and names the field.
    const Pod pod = data::Decode<Pod>(object, data::kShown);
    EXPECT_EQ(AgeOf(pod.metadata.creationTimestamp), age) << data::FormatValue(created);
  }
  EXPECT_THAT(ErrorOf([] { data::Decode<Pod>(data::ParseYaml("metadata: {creationTimestamp: garbage}")); }),
              StartsWith("metadata.creationTimestamp: parsing time"));
  EXPECT_EQ(AgeOf({}), "<unknown>");
}

TEST(BuiltInRecords, HoldSecretsDecoded) {
  auto secret = NewObject<Secret>("ns", "s");
  // The length is given because the first byte is zero, and a constructor that looks for a
  // terminator would yield an empty string.
  secret.data["key"] = {std::string("\0\xff", 2)};
  const Value written = data::Encode(secret);
  // The struct holds raw bytes, and base64 exists only in the encoded value: the bytes 00 and FF
  // become AP8=.
  EXPECT_EQ(written, data::ParseYaml("{kind: Secret, apiVersion: v1, data: {key: AP8=}, metadata: {name: s, "
                                     "namespace: ns, creationTimestamp: null}}"));
  EXPECT_EQ(data::Decode<Secret>(written).DataOf("key"), secret.data["key"].content);
  EXPECT_THAT(ErrorOf([] { data::Decode<Secret>(data::ParseYaml("data: {key: '!'}")); }),
              StartsWith("data.key: "));
}

TEST(IntOrString, ScalesPercentages) {
  using enum IntOrString::Rounding;
  // Half of 5 is 2.5, which gives 2 or 3. For -2.5, rounding down gives -3, so down means towards
  // negative infinity, not towards zero.
  EXPECT_EQ(IntOrString("50%").Scaled(5, kDown), 2);
  EXPECT_EQ(IntOrString("50%").Scaled(5, kUp), 3);
  EXPECT_EQ(IntOrString("-50%").Scaled(5, kDown), -3);
  // A plain number ignores the total.
  EXPECT_EQ(IntOrString(7).Scaled(5, kDown), 7);
  EXPECT_THAT(ErrorOf([] { IntOrString("50").Scaled(5, kDown); }), HasSubstr("not a percentage"));
  // Digits given as text stay text and are not turned into a number.
  EXPECT_EQ(IntOrString::FromValue("80").ToValue(), "80");
  // 2^31 is one more than a signed 32-bit integer holds.
  EXPECT_THAT(ErrorOf([] { IntOrString::FromValue(int64_t{1} << 31); }),
              StartsWith("expected 32-bit integer"));
}

TEST(Toleration, MatchesKeyValueAndEffect) {
  const Taint taint{.key = "k", .value = "v", .effect = "NoSchedule"};
  // Exists without a key matches every taint, a missing operator means Equal, and a missing effect
  // matches any effect. A key alone fails because its empty value is compared with "v". An unknown
  // operator tolerates nothing, even when key and value agree.
  const std::pair<std::string_view, bool> cases[] = {
      {"{operator: Exists}", true},
      {"{key: k, value: v}", true},
      {"{key: k, operator: Equal, value: v, effect: NoSchedule}", true},
      {"{key: k}", false},
      {"{key: other, operator: Exists}", false},
      {"{key: k, operator: Exists, effect: NoExecute}", false},
      {"{key: k, operator: Like, value: v}", false}};
  for (const auto& [yaml, tolerated] : cases) {
    EXPECT_EQ(IsTolerated(taint, {data::Decode<Toleration>(data::ParseYaml(yaml))}), tolerated) << yaml;
  }
}

}  // namespace
}  // namespace quarx::kube
