// Converts an object of each kind, with every field set, to v1 and back.
#include "src/conversion/conversion.h"
#include "src/types/labels.h"
#include "tests/support/filler.h"
#include "tests/support/matchers.h"

namespace quarx::conversion {
namespace {

namespace legacy = apps::v1alpha1;

constexpr const char* kIncrement = types::kIncrementConverterAnnotation;

// Builds the object from the type's own field list, so a field added to Fields() is tested without
// a change here. kind and apiVersion are emptied, so the round trip need not carry a value in
// them.
template <class T>
T Filled() {
  T object = data::Decode<T>(Filler().Fill(T::Fields()));
  object.kind.clear();
  object.apiVersion.clear();
  return object;
}

// Everything must come back but the keys at these JSON pointers.
template <class T>
void ExpectRoundTrip(T original, const Strings& losses = {}) {
  // Encoded before the conversion, since ConvertTo may write to its argument.
  Value expected = data::Encode(original);
  for (const std::string& pointer : losses) {
    // Splits the pointer into parent and key: "/spec/services/0/shardingSelector" erases
    // shardingSelector from "/spec/services/0". Erasing must hit exactly one key, so a loss that
    // names nothing fails the test and does not linger in the list.
    const size_t last = pointer.rfind('/');
    ASSERT_EQ(expected.at_pointer(pointer.substr(0, last)).as_object().erase(pointer.substr(last + 1)), 1)
        << pointer;
  }
  auto hub = ConvertTo(original);
  EXPECT_EQ(data::Encode(ConvertFrom(hub)), expected);
  // Converting back must also consume the annotation, or a later conversion could meet old data.
  EXPECT_FALSE(hub.metadata.annotations.contains(kIncrement));
}

// Lists the keys of an instance template that do not come back, for each object that holds such
// templates. Index 0 is enough because the filled list has its element there.
Strings InstanceTemplateLosses(const Strings& holders) {
  Strings losses;
  for (const std::string& holder : holders) {
    for (const char* key : {"image", "volumes", "volumeMounts"}) {
      losses.push_back(holder + "/instances/0/" + key);
    }
  }
  return losses;
}

TEST(RoundTrip, Cluster) {
  Strings losses = InstanceTemplateLosses({"/spec/componentSpecs/0", "/spec/shardingSpecs/0/template"});
  // The filled service has both selectors. componentSelector wins in v1, and the other one is
  // lost.
  losses.insert(losses.end(), {"/status/clusterDefGeneration", "/spec/services/0/shardingSelector"});
  ExpectRoundTrip(Filled<legacy::Cluster>(), losses);
}

TEST(RoundTrip, Component) {
  ExpectRoundTrip(Filled<legacy::Component>(), InstanceTemplateLosses({"/spec"}));
}

TEST(RoundTrip, ComponentDefinition) {
  auto definition = Filled<legacy::ComponentDefinition>();
  // v1 has one time limit for the probe and its action.
  legacy::RoleProbe& probe = *definition.spec.lifecycleActions->roleProbe;
  probe.customHandler->timeoutSeconds = probe.timeoutSeconds;

  Strings losses;
  // Each filled handler has a command next to its builtin and http parts, and v1 keeps the command
  // alone. An action without a command is different: its handler is restored from the annotation.
  // switchover is left out because its command sits under withCandidate, not under customHandler.
  for (const data::Field& handler : legacy::ComponentLifecycleActions::Fields()) {
    if (handler.key == "switchover") continue;
    losses.push_back(fmt::format("/spec/lifecycleActions/{}/builtinHandler", handler.key));
    losses.push_back(fmt::format("/spec/lifecycleActions/{}/customHandler/http", handler.key));
  }
  ExpectRoundTrip(definition, losses);
}

TEST(RoundTrip, KindsThatLoseNothing) {
  ExpectRoundTrip(Filled<legacy::ClusterDefinition>());
  ExpectRoundTrip(Filled<legacy::ComponentVersion>());
  ExpectRoundTrip(Filled<legacy::ServiceDescriptor>());
}

TEST(IncrementAnnotation, IsWrittenAfreshAndStaysWhenItCannotBeRead) {
  legacy::ClusterDefinition definition;
  definition.metadata.annotations[kIncrement] = "stale";
  // An empty list that is marked as assigned is stored as null, which the expected text shows.
  definition.spec.componentDefs.assigned = true;
  apps::v1::ClusterDefinition hub = ConvertTo(definition);
  EXPECT_EQ(hub.metadata.annotations[kIncrement], R"({"spec":{"componentDefs":null},"status":{}})");

  // The first text is no JSON at all; the second parses but has a number as its type. After either
  // failure the annotation must still be there, so that the stored fields are not lost.
  for (const char* broken : {"no JSON", R"({"spec":{"type":1}})"}) {
    hub.metadata.annotations[kIncrement] = broken;
    EXPECT_THROW(ConvertFrom(hub), Error);
    EXPECT_EQ(hub.metadata.annotations[kIncrement], broken);
  }
}

}  // namespace
}  // namespace quarx::conversion
