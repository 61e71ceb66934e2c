/*
 * Covers how a selection by names, labels or namespace is turned into requests and visits.
 * VisitObjects hands each object to a callback and returns the errors it met, and Select gathers
 * the objects and throws if there were errors. The tests separate errors that concern one object,
 * after which the rest are still visited, from those that end the whole selection.
 */
#include "lib/kube/selection.h"

#include "tests/lib/kube/client_fixture.h"

namespace quarx::kube {
namespace {

Array Select(const Client& client, const Selection& selection) {
  Array objects;
  ThrowIfAny(VisitObjects(client, selection, [&](Value object) { objects.push_back(std::move(object)); }));
  return objects;
}

using SelectionTest = ClientTest;

TEST_F(SelectionTest, GoesOnAfterAMissingObjectAndAFailingVisit) {
  AddConfigMaps(3);
  Strings visited;
  // The missing name and the failing visit both come before m0, so seeing m0 proves that neither
  // ends the loop. Objects come in the order of the names given, not sorted.
  const std::vector<Error> errors = VisitObjects(
      client(), {.resource = kConfigMaps, .namespace_ = "default", .names = {"m2", "nope", "m1", "m0"}},
      [&](const Value& object) {
        visited.push_back(data::GetString(object, {"metadata", "name"}));
        if (visited.back() == "m1") throw Error("refused");
      });
  EXPECT_THAT(visited, ElementsAre("m2", "m1", "m0"));
  EXPECT_EQ(AggregateError(errors).message(), R"([configmaps "nope" not found, refused])");
  // One request per name, counting the missing one.
  EXPECT_EQ(server.Requests().size(), 4);
}

TEST_F(SelectionTest, NamespaceFollowsScopeAndFlag) {
  AddConfigMaps(3);
  // The config maps are not in this namespace, and an empty result is no error.
  EXPECT_THAT(Select(client(), {.resource = kConfigMaps, .namespace_ = "other"}), IsEmpty());
  // The flag for all namespaces outranks the namespace given beside it.
  EXPECT_THAT(Select(client(), {.resource = kConfigMaps,
                                .namespace_ = "other",
                                .all_namespaces = true,
                                .label_selector = "odd=1"}),
              ElementsAre(Holds("metadata: {name: m1}")));
  // Namespaces belong to no namespace themselves, so "other" is ignored here.
  EXPECT_EQ(Select(client(), {.resource = kNamespaces, .namespace_ = "other", .names = {"default"}}).size(),
            1);
}

TEST_F(SelectionTest, FailsAsAWhole) {
  AddConfigMaps(501);
  // The fault begins with the second request for config maps. The first case therefore depends on
  // 501 objects being too many for one request, and the objects already received do not make up
  // for the broken rest.
  server.Inject({.resource = "configmaps"}, Fault::Cut(), {.first = 2});
  // Widgets are not defined in this test, and the message is the same with and without a name. The
  // last two cases combine options that exclude each other.
  const std::pair<Selection, const char*> cases[] = {
      {{.resource = kConfigMaps}, "Unable to connect to the server: unexpected EOF"},
      {{.resource = kWidgets}, R"(the server doesn't have a resource type "widgets")"},
      {{.resource = kWidgets, .namespace_ = "a", .names = {"w"}},
       R"(the server doesn't have a resource type "widgets")"},
      {{.resource = kPods, .all_namespaces = true, .names = {"p"}},
       "error: a resource cannot be retrieved by name across all namespaces"},
      {{.resource = kNodes, .names = {"n"}, .label_selector = "a"},
       "error: name cannot be provided when a selector is specified"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(FatalMessageOf([&] { Select(client(), each.first); }), each.second);
  }
}

}  // namespace
}  // namespace quarx::kube
