/*
 * Decodes JSON into structs through field tables, encodes them again and compares the text. A
 * table entry names a member and says whether an empty or unset value is written; INLINE and
 * INLINE_BASE put another record's members in the same object. Decode options decide whether
 * unknown keys are refused and whether a value of the wrong type fails or is shown as far as it
 * can be.
 */
#include "lib/data/record_fields.h"
#include "tests/support/matchers.h"

namespace quarx::data {
namespace {

struct Port {
  std::string name;
  std::optional<int32_t> number;
  std::optional<std::string> protocol;
  // Keys that match no field land here and are written back with the rest.
  Object other;

  static FieldTable Fields();
};

struct Header {
  std::string kind;

  static FieldTable Fields();
};

struct Service : Header {
  std::string namespace_;
  int64_t generation = 0;
  std::vector<Port> ports;
  // Keeps null and an empty list apart, which ALWAYS then writes as null or [].
  NullableList<std::string> hosts;
  Map<std::optional<std::string>> settings;
  std::optional<Header> owner;
  Value carried;

  static FieldTable Fields();
};

struct NamedPort {
  Port port;
  bool open = false;

  static FieldTable Fields();
};

struct Legacy {
  std::string kind;
  std::string ports;

  static FieldTable Fields();
};

// Encoded keys follow the order of these tables. The key of namespace_ is namespace, without the
// underscore.
FIELDS(Port, ALWAYS(name), WHEN_SET(number), WHEN_SET(protocol), OTHER_KEYS(other))
FIELDS(Header, NOT_EMPTY(kind))
FIELDS(Service, INLINE_BASE(Header), NOT_EMPTY(namespace_), NOT_EMPTY(generation), NOT_EMPTY(ports),
       ALWAYS(hosts), NOT_EMPTY(settings), WHEN_SET(owner), NOT_EMPTY(carried))
FIELDS(NamedPort, INLINE(port), NOT_EMPTY_AS(open, "is-open"))
FIELDS(Legacy, ALWAYS(kind), ALWAYS(ports))

template <class T>
std::string RoundTrip(std::string_view json, const DecodeOptions& options = {}) {
  return ToJson(Encode(Decode<T>(ParseJson(json), options)), {.keys = KeyOrder::kAsGiven});
}

TEST(Record, KeepsWhatItReads) {
  // 9007199254740993 is 2^53 + 1, which a detour through double would change.
  for (const char* json : {
           R"({"hosts":null})",
           R"({"hosts":[],"owner":{},"carried":{}})",
           R"({"kind":"S","namespace":"n","generation":9007199254740993,"hosts":["a"]})",
           R"({"ports":[{"name":"","number":0,"protocol":"UDP"}],"hosts":null,"settings":{"a":null,"b":""}})",
       }) {
    EXPECT_EQ(RoundTrip<Service>(json), json);
  }
}

TEST(Record, DropsUnknownAndEmptyKeys) {
  EXPECT_EQ(RoundTrip<Service>(R"({"x":1,"Kind":"S","ports":[],"generation":0,"owner":null})"),
            R"({"hosts":null})");
}

TEST(Record, InlineRecordDoesNotKeepTheHoldersKeys) {
  auto port = Decode<NamedPort>(ParseJson(R"({"name":"a","is-open":true,"x":1})"));
  // is-open belongs to the holder, so it must not also be kept in the port's other; from there it
  // would be written again though open is now false.
  port.open = false;
  EXPECT_EQ(ToJson(Encode(port)), R"({"name":"a","x":1})");
}

TEST(Record, NamesThePathOfABadValue) {
  const std::pair<const char*, const char*> kCases[] = {
      {R"({"ports":[{},{"number":"80"}]})", "ports[1].number: expected integer, got string"},
      {R"({"ports":[{"number":2147483648}]})",
       "ports[0].number: expected integer from -2147483648 to 2147483647, got 2147483648"},
      {R"({"settings":{"a":1}})", "settings.a: expected string, got integer"},
      {R"({"kind":[]})", "kind: expected string, got array"},
      {R"({"owner":{"name":"x"}})", "owner: unknown field \"name\""},
      {"[]", "expected object, got array"},
  };
  for (const auto& row : kCases) {
    // Just the owner row needs kFail, as unknown keys are dropped by default.
    EXPECT_EQ(ErrorOf([&] { RoundTrip<Service>(row.first, {.unknown_keys = UnknownKeys::kFail}); }),
              row.second);
  }
}

// A view shows what it can of a value of another type, and a failure of kFail fails nothing.
TEST(Record, ShowsAValueOfAnotherTypeAsText) {
  // Strings take the text of whatever they are given, with map keys sorted. A number given as text
  // is left unset or 0, and hosts with an item of the wrong type ends up null.
  const std::pair<const char*, const char*> kCases[] = {
      {R"({"kind":true})", R"({"kind":"true","hosts":null})"},
      {R"({"kind":{"b":[1,2.5],"a":"x"}})", R"({"kind":"map[a:x b:[1 2.5]]","hosts":null})"},
      {R"({"ports":[{"name":7,"number":"80","protocol":false}]})",
       R"({"ports":[{"name":"7","protocol":"false"}],"hosts":null})"},
      {R"({"generation":"9","hosts":[1],"owner":"x","namespace":"n"})", R"({"namespace":"n","hosts":null})"},
  };
  for (const auto& [json, shown] : kCases) {
    EXPECT_THAT(ErrorOf([&] { RoundTrip<Service>(json); }), HasSubstr("expected")) << json;
    EXPECT_EQ(RoundTrip<Service>(json, kShown), shown) << json;
  }
}

TEST(Record, CopiesOnlyFieldsOfTheSameShape) {
  // ports exists in both records, but a list of Port does not fit a string, so it keeps its
  // default.
  const auto legacy = CopyFields<Legacy>(Decode<Service>(ParseJson(R"({"kind":"S","ports":[{}]})")));
  EXPECT_EQ(legacy.kind, "S");
  EXPECT_EQ(legacy.ports, "");
}

}  // namespace
}  // namespace quarx::data
