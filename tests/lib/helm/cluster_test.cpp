/*
 * Checks how Foresee changes render options for custom resource definitions that are not applied
 * yet. It rewrites the list of API versions to what will be served afterwards, and wraps the
 * lookup function so that the server is not asked about kinds it does not know so far. Both
 * effects land in the RenderOptions passed in, so each check starts from fresh options.
 */
#include "lib/helm/cluster.h"

#include "lib/data/yaml.h"
#include "lib/kube/status.h"
#include "tests/support/matchers.h"

namespace quarx::helm {
namespace {

using ::testing::UnorderedElementsAreArray;

// Holds just the group, the kind and the versions; the last is a YAML flow list, pasted in as it
// stands.
Value Crd(std::string_view group, std::string_view kind, std::string_view versions) {
  return data::ParseYaml(
      fmt::format("{{spec: {{group: {}, names: {{kind: {}}}, versions: {}}}}}", group, kind, versions));
}

// Before: Widget at example.io/v1 and v1alpha1, beside Gadget at v1alpha1 when there is one.
struct Case {
  const char* name;
  std::vector<Value> crds;
  bool gadget;
  Strings after;
};

TEST(ForeseeTest, ServesWhatTheDefinitionsServeAndNoLongerWhatTheyStopServing) {
  const Value widget =
      Crd("example.io", "Widget", "[{name: v1, served: true}, {name: v1alpha1, served: false}]");
  // What is left once v1alpha1 has gone entirely, both the kind and the bare group version.
  const Strings kept = {"v1", "v1/Pod", "example.io/v1", "example.io/v1/Widget"};
  // In the third case the first definition serves only v1alpha1 and the second only v1; the second
  // wins and the two are not merged. In the last case no definition mentions Widget, so its
  // versions stay untouched.
  const Case cases[] = {
      {"a version that another kind still serves stays",
       {widget},
       true,
       {"v1", "v1/Pod", "example.io/v1", "example.io/v1/Widget", "example.io/v1alpha1",
        "example.io/v1alpha1/Gadget"}},
      {"a version that no kind serves goes", {widget}, false, kept},
      {"the last definition of a kind counts",
       {Crd("example.io", "Widget", "[{name: v1alpha1, served: true}]"), widget},
       false,
       kept},
      {"a new group is served with its kind",
       {Crd("new.io", "Thing", "[{name: v1, served: true}, {name: v2, served: false}]")},
       false,
       {"v1", "v1/Pod", "example.io/v1", "example.io/v1/Widget", "example.io/v1alpha1",
        "example.io/v1alpha1/Widget", "new.io/v1", "new.io/v1/Thing"}},
  };
  for (const Case& c : cases) {
    RenderOptions options{
        .capabilities = {.api_versions = {"v1", "v1/Pod", "example.io/v1", "example.io/v1/Widget",
                                          "example.io/v1alpha1", "example.io/v1alpha1/Widget"}}};
    // Gadget is in none of the definitions, so it alone keeps the entry example.io/v1alpha1 alive
    // when Widget leaves that version.
    if (c.gadget) options.capabilities.api_versions.push_back("example.io/v1alpha1/Gadget");
    Foresee(options, c.crds);
    EXPECT_THAT(options.capabilities.api_versions, UnorderedElementsAreArray(c.after)) << c.name;
  }
}

// The server is asked only of what it serves already, at a version that the definitions still serve.
TEST(ForeseeTest, LooksUpOnlyWhatExists) {
  // Filled by the original lookup function, so it shows which calls got through the wrapper.
  Strings asked;
  RenderOptions options{
      .capabilities = {.api_versions = {"example.io/v1", "example.io/v1/Widget", "example.io/v1alpha1",
                                        "example.io/v1alpha1/Widget"}},
      .lookup = [&](const std::string& api_version, const std::string& kind, const std::string&,
                    const std::string& name) {
        asked.push_back(api_version + " " + kind + " " + name);
        return Object{{"found", true}};
      }};
  // Here v1alpha1 is missing from the definition altogether, which has to count the same as
  // "served: false".
  Foresee(options, std::vector{Crd("example.io", "Widget", "[{name: v1, served: true}]"),
                               Crd("new.io", "Thing", "[{name: v1, served: true}]")});

  // A kind that is still to come has no objects: a lookup by name gives an empty object, one
  // without a name an empty list.
  EXPECT_EQ(options.lookup("new.io/v1", "Thing", "default", "a"), Object());
  EXPECT_EQ(
      options.lookup("new.io/v1", "Thing", "default", ""),
      (Object{
          {"apiVersion", "new.io/v1"}, {"kind", "ThingList"}, {"metadata", Object()}, {"items", Array()}}));
  EXPECT_EQ(options.lookup("example.io/v1", "Widget", "default", "w"), (Object{{"found", true}}));
  // No definition covers this kind, so the call is passed on even though the API versions do not
  // list it.
  EXPECT_EQ(options.lookup("other.io/v1", "Other", "", ""), (Object{{"found", true}}));
  try {
    options.lookup("example.io/v1alpha1", "Widget", "default", "");
    ADD_FAILURE() << "a version that is no longer served was looked up";
  } catch (const Error& error) {
    EXPECT_TRUE(kube::IsNoMatch(error));
    EXPECT_EQ(error.message(),
              "unable to get apiresource from unstructured: no matches for kind \"Widget\" in version "
              "\"example.io/v1alpha1\"");
  }
  // The trailing space of the second entry is its empty name.
  EXPECT_THAT(asked, ElementsAre("example.io/v1 Widget w", "other.io/v1 Other "));
}

}  // namespace
}  // namespace quarx::helm
