/*
 * Runs strict manifest validation against schemas served by the test server. The fixture applies
 * the widget definition before each test body, so the version 3 document describes Widget by the
 * time Validate sends a manifest. The first test uses that document, and the second replaces it
 * with a handwritten version 2 answer.
 */
#include "lib/kube/openapi.h"

#include "tests/lib/kube/client_fixture.h"

namespace quarx::kube {
namespace {

class ValidatorTest : public ClientTest {
 protected:
  ValidatorTest() { Apply(kWidgetDefinition); }

  // The argument is appended below two top-level YAML lines, so it must itself be unindented "key:
  // value" lines. Valid input gives "(no error)".
  std::string Validate(const std::string& fields) {
    return ErrorOf(
        [&] { ValidateStrictly(client(), "apiVersion: example.com/v1\nkind: Widget\n" + fields); });
  }
};

TEST_F(ValidatorTest, FindsUnknownFieldsWrongTypesAndRepeatedKeys) {
  // The first case shows that an explicit null passes for parts. In the third, only the second
  // list entry is misspelled, hence index 1 in the path.
  const std::pair<const char*, const char*> cases[] = {
      {"spec: {size: 2, port: http, free: {any: [1]}, limits: {cpu: '1'}, parts: null}", "(no error)"},
      {"spek: {}", R"(ValidationError(Widget): unknown field "spek" in com.example.v1.Widget)"},
      {"spec: {parts: [{name: a}, {nmae: b}]}",
       R"(ValidationError(Widget.spec.parts[1]): unknown field "nmae")"},
      {"spec: {size: 1.5}", R"(got "number", expected "integer")"},
      {"spec: {limits: {cpu: 1}}", "ValidationError(Widget.spec.limits.cpu): invalid type"},
      {"spec: {size: 1, size: 2}", R"(key "size" already)"},
  };
  for (const auto& [fields, message] : cases) EXPECT_THAT(Validate(fields), HasSubstr(message));
  // Six manifests have been validated by now with a single download.
  EXPECT_EQ(server.Requests({.path = "/openapi/v3/"}).size(), 1) << "the document is cached";
  EXPECT_NO_THROW(ValidateStrictly(client(), "# emptied\n"));
  // A kind without a published schema passes, whatever fields it has.
  EXPECT_NO_THROW(ValidateStrictly(client(), "{apiVersion: other.test/v1, kind: Unknown, any: 1}"));
  EXPECT_EQ(ErrorOf([&] { ValidateStrictly(client(), "a: 1"); }), "[apiVersion not set, kind not set]");
}

TEST_F(ValidatorTest, FallsBackToVersion2AndFollowsItsReferences) {
  // The 404 for version 3 is what triggers the fallback.
  server.Inject({.path = "/openapi/v3"}, Fault::Refuse(404));
  server.Inject({.path = "/openapi/v2"}, Fault::Answer({.body = data::ToJson(data::ParseYaml(R"(
definitions:
  Widget:
    x-kubernetes-group-version-kind: [{group: example.com, version: v1, kind: Widget}]
    properties:
      inner: {allOf: [{$ref: '#/definitions/Widget'}]}
      cpu: {$ref: '#/definitions/resource.Quantity'}
      loop: {$ref: '#/definitions/Loop'}
  resource.Quantity: {type: string}
  Loop: {$ref: '#/definitions/Loop'})"))}));
  // The number 0.5 passes although the definition of resource.Quantity says string. Loop refers
  // only to itself, so following references must stop by itself. The path Widget.inner.inner is
  // reached by going through allOf and its reference twice.
  EXPECT_EQ(Validate("cpu: 0.5\nloop: 1\ninner: {inner: {gpu: 1}}"),
            R"(ValidationError(Widget.inner.inner): unknown field "gpu" in Widget)");
}

}  // namespace
}  // namespace quarx::kube
