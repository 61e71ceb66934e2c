// Puts every kind through the codec, with samples made from its own field tables.
#include "src/scheme/scheme.h"

#include <functional>

#include "lib/data/yaml.h"
#include "src/apis/experimental/v1alpha1/node_count_scaler.h"
#include "src/scheme/kinds.h"
#include "tests/support/filler.h"
#include "tests/support/matchers.h"

namespace quarx::scheme {
namespace {

using data::Field;
using data::FieldType;
using data::Written;
using Shape = FieldType::Shape;

// Holds plain function pointers, so that kinds of different C++ types fit in one array and the
// tests can loop over them.
struct KnownKind {
  kube::Resource resource;
  data::FieldTable (*fields)();
  // Reads an object into the kind's record and writes it out again.
  Value (*rewrite)(const Value& object);
};

// The lambda is applied to each registered type, so a newly registered kind is covered by the
// loops below without a change here. The inner lambda captures nothing, which lets it convert to
// the function pointer.
constexpr auto kKinds = KnownKinds::Describe([]<class T> {
  return KnownKind{T::kResource, &T::Fields,
                   [](const Value& object) { return data::Encode(data::Decode<T>(object)); }};
});

// A place in an object, and how to make the smallest object that has a given value there.
struct Place {
  // Written as the decoder's errors write it, such as "spec.items[1].key", because the tests
  // compare the two.
  std::string path;
  // Wraps from the inside out: each step puts the value into its own key or list and hands the
  // result to the place around it.
  std::function<Value(Value)> surround;

  Place Key(std::string_view key) const {
    // The new place points back to this one and to the key's text, so both must outlive it. That
    // holds in the recursion below, where a temporary lives until the call it is passed to
    // returns. As an example, the root's Key("a") and then SecondItem() has the path "a[1]" and
    // turns v into {a: [null, v]}.
    return {fmt::format("{}{}{}", path, path.empty() ? "" : ".", key), [this, key](Value value) {
              return surround(Object{{key, std::move(value)}});
            }};
  }

  Place SecondItem() const {
    // The null in front moves the value to index 1, so the error must carry the real index and not
    // just a constant 0.
    return {path + "[1]", [this](Value value) { return surround(Array{nullptr, std::move(value)}); }};
  }
};

// Puts a value of the wrong type at the place, expects an error that starts with its path, and
// then does the same for whatever lies inside. The walk ends only because the types do: a record
// that contained itself would make it recurse for ever.
void ExpectWrongTypesRefused(const KnownKind& kind, const FieldType& declared, const Place& place) {
  const FieldType& type = WithoutOptional(declared);
  // This shape takes every value, so there is no wrong one to try.
  if (type.shape == Shape::kAny) return;
  // A boolean is wrong for all the remaining shapes but the boolean itself, which gets the text
  // "true" to show that texts are not converted.
  const Value wrong = type.shape == Shape::kBool ? Value("true") : Value(true);
  EXPECT_THAT(ErrorOf([&] { kind.rewrite(place.surround(wrong)); }), StartsWith(place.path + ": expected "));

  // One element stands for all, as the items of a list share a type; the same goes for the made-up
  // key of a map.
  if (type.shape == Shape::kList) ExpectWrongTypesRefused(kind, *type.element, place.SecondItem());
  if (type.shape == Shape::kMap) ExpectWrongTypesRefused(kind, *type.element, place.Key("key"));
  if (type.shape != Shape::kRecord) return;
  for (const Field& field : Flatten(type.fields())) {
    // Such a field is passed over because the test can only put a value under a key of its own.
    // The loop over the top level has no such exception, so it expects none there.
    if (field.written != Written::kOtherKeys) {
      ExpectWrongTypesRefused(kind, *field.type, place.Key(field.key));
    }
  }
}

std::string NameOf(const KnownKind& kind) {
  // Gives, for example, "apps.dorvane.io/v1/Cluster", the form of the keys in the table of empty
  // objects below.
  return fmt::format("{}/{}", kind.resource.ApiVersion(), kind.resource.kind);
}

TEST(EveryKind, KeepsEveryFieldAndDropsUnknownKeysOfItsOwnRecords) {
  for (const KnownKind& kind : kKinds) {
    // One sample has unknown keys only where they are to be kept, the other has them everywhere.
    // Rewriting the second must give the first, so one comparison shows both that no known field
    // is lost and that the stray keys of the kind's own records are gone.
    const Value full = Filler(Filler::Strays::kWhereKept).Fill(kind.fields());
    const Value with_strays = Filler(Filler::Strays::kEverywhere).Fill(kind.fields());
    EXPECT_EQ(kind.rewrite(with_strays), full) << NameOf(kind);
  }
}

TEST(EveryKind, NamesThePathOfAValueOfTheWrongType) {
  // At the root there is nothing to wrap, so the value is the whole object. The places made from
  // it refer back to it, so it has to live through both loops.
  const Place root{"", std::identity()};
  for (const KnownKind& kind : kKinds) {
    SCOPED_TRACE(NameOf(kind));
    for (const Field& field : Flatten(kind.fields())) {
      ExpectWrongTypesRefused(kind, *field.type, root.Key(field.key));
    }
  }
}

TEST(EveryKind, WritesJustItsRequiredKeysWhenEmpty) {
  // Only keys that are written even without a value belong here. Their form matters too: a list
  // that was not set is null and not [], a quantity is '0' in quotes, a count is a bare 0, and a
  // record is {} or shows its own required keys. Metadata is left out, being the same for all
  // kinds.
  const Value expected = data::ParseYaml(R"(
apps.dorvane.io/v1/Cluster: {spec: {terminationPolicy: ''}, status: {}}
apps.dorvane.io/v1/ClusterDefinition: {spec: {}, status: {}}
apps.dorvane.io/v1/Component:
  spec: {terminationPolicy: '', compDef: '', labels: null, annotations: null, resources: {}, replicas: 0}
  status: {}
apps.dorvane.io/v1/ComponentDefinition: {spec: {runtime: {containers: null}, volumes: null}, status: {}}
apps.dorvane.io/v1/ComponentVersion: {spec: {compatibilityRules: null, releases: null}, status: {}}
apps.dorvane.io/v1/ServiceDescriptor: {spec: {serviceKind: '', serviceVersion: ''}, status: {}}
apps.dorvane.io/v1/ShardingDefinition: {spec: {template: {compDef: ''}}, status: {}}
apps.dorvane.io/v1/SidecarDefinition:
  spec: {name: '', owner: '', selectors: null, containers: null}
  status: {}
apps.dorvane.io/v1alpha1/Cluster:
  spec: {terminationPolicy: '', resources: {cpu: '0', memory: '0'}, storage: {size: '0'}}
  status: {}
apps.dorvane.io/v1alpha1/ClusterDefinition: {spec: {componentDefs: null}, status: {}}
apps.dorvane.io/v1alpha1/Component: {spec: {compDef: '', resources: {}, replicas: 0}, status: {}}
apps.dorvane.io/v1alpha1/ComponentDefinition:
  spec: {runtime: {containers: null}, volumes: null}
  status: {}
apps.dorvane.io/v1alpha1/ComponentVersion: {spec: {compatibilityRules: null, releases: null}, status: {}}
apps.dorvane.io/v1alpha1/ConfigConstraint: {spec: {formatterConfig: null}, status: {}}
apps.dorvane.io/v1alpha1/Configuration:
  spec: {clusterRef: '', componentName: ''}
  status: {configurationStatus: null}
apps.dorvane.io/v1alpha1/ServiceDescriptor: {spec: {serviceKind: '', serviceVersion: ''}, status: {}}
apps.dorvane.io/v1beta1/ConfigConstraint: {spec: {fileFormatConfig: null}, status: {}}
dataprotection.dorvane.io/v1alpha1/ActionSet: {spec: {backupType: ''}, status: {}}
dataprotection.dorvane.io/v1alpha1/Backup: {spec: {backupPolicyName: '', backupMethod: ''}, status: {}}
dataprotection.dorvane.io/v1alpha1/BackupPolicy: {spec: {backupMethods: null, useKopia: false}, status: {}}
dataprotection.dorvane.io/v1alpha1/BackupPolicyTemplate:
  spec: {target: {role: ''}, backupMethods: null}
  status: {}
dataprotection.dorvane.io/v1alpha1/BackupRepo:
  spec: {storageProviderRef: '', volumeCapacity: '0', pvReclaimPolicy: ''}
  status: {}
dataprotection.dorvane.io/v1alpha1/BackupSchedule:
  spec: {backupPolicyName: '', schedules: null}
  status: {}
dataprotection.dorvane.io/v1alpha1/Restore:
  spec: {backup: {name: '', namespace: ''}, containerResources: {}}
  status: {actions: {}}
dataprotection.dorvane.io/v1alpha1/StorageProvider: {spec: {}, status: {}}
extensions.dorvane.io/v1alpha1/Addon: {spec: {type: '', defaultInstallValues: null}, status: {}}
operations.dorvane.io/v1alpha1/OpsDefinition: {spec: {actions: null}, status: {}}
operations.dorvane.io/v1alpha1/OpsRequest:
  spec: {type: ''}
  status:
    progress: ''
    lastConfiguration: {}
    startTimestamp: null
    completionTimestamp: null
    cancelTimestamp: null
parameters.dorvane.io/v1alpha1/ComponentParameter:
  spec: {componentName: ''}
  status: {configurationStatus: null}
parameters.dorvane.io/v1alpha1/ParamConfigRenderer: {spec: {componentDef: ''}, status: {}}
parameters.dorvane.io/v1alpha1/Parameter:
  spec: {componentParameters: null}
  status: {componentReconfiguringStatus: null}
parameters.dorvane.io/v1alpha1/ParametersDefinition: {spec: {}, status: {}}
workloads.dorvane.io/v1/InstanceSet:
  spec:
    defaultTemplateOrdinals: {}
    selector: null
    template: {metadata: {creationTimestamp: null}, spec: {containers: null}}
  status: {replicas: 0, availableReplicas: 0, initReplicas: 0}
workloads.dorvane.io/v1alpha1/InstanceSet:
  spec:
    defaultTemplateOrdinals: {}
    selector: null
    template: {metadata: {creationTimestamp: null}, spec: {containers: null}}
  status: {replicas: 0, availableReplicas: 0, initReplicas: 0}
)");
  // Together with the lookup of each kind below, equal sizes mean that no kind lacks an entry and
  // no entry is left over from a kind that is gone.
  ASSERT_EQ(expected.as_object().size(), kKinds.size());
  for (const KnownKind& kind : kKinds) {
    Value empty = kind.rewrite(Object());
    // The creation time is written as null even when it was never set. Metadata is checked here
    // once for each kind and then removed, so that the rest can be compared with the table.
    EXPECT_EQ(empty.at("metadata"), data::ParseYaml("creationTimestamp: null"));
    data::Remove(empty, {"metadata"});
    // The name is passed as a single step of the path, since it contains dots and slashes itself.
    EXPECT_EQ(empty, data::Get(expected, {NameOf(kind)})) << NameOf(kind);
  }
}

// Known to no registry, yet a record like the others.
TEST(NodeCountScaler, KeepsEveryFieldAndWritesItsCountsWhenZero) {
  using experimental::v1alpha1::NodeCountScaler;
  // The same comparison as for the registered kinds, repeated here because the loop over them does
  // not reach this record.
  const Value full = Filler(Filler::Strays::kWhereKept).Fill(NodeCountScaler::Fields());
  const Value with_strays = Filler(Filler::Strays::kEverywhere).Fill(NodeCountScaler::Fields());
  EXPECT_EQ(data::Encode(data::Decode<NodeCountScaler>(with_strays)), full);

  // The single empty item is needed to see which keys an item writes; with no item the counts
  // would not appear at all.
  const auto scaler = data::Decode<NodeCountScaler>(data::ParseYaml("status: {componentStatuses: [{}]}"));
  EXPECT_EQ(data::Encode(scaler), data::ParseYaml(R"(
    metadata: {creationTimestamp: null}
    spec: {targetClusterName: ''}
    status:
      componentStatuses:
      - {name: '', currentReplicas: 0, readyReplicas: 0, availableReplicas: 0, desiredReplicas: 0}
      lastScaleTime: null)"));
  // Pins down that the kind stays unregistered. Once it is registered, this check fails and the
  // table of empty objects needs an entry for it.
  EXPECT_EQ(FindKind("experimental.dorvane.io/v1alpha1", "NodeCountScaler"), nullptr);
}

TEST(Scheme, FindsAKindByNameAndVersion) {
  // Cluster exists in v1 and in v1alpha1, so the version must decide which record comes back.
  const kube::Resource* legacy = FindKind("apps.dorvane.io/v1alpha1", "Cluster");
  ASSERT_NE(legacy, nullptr);
  EXPECT_EQ(legacy->version, "v1alpha1");
  EXPECT_EQ(legacy->plural, "clusters");
  EXPECT_EQ(FindKind("apps.dorvane.io/v2", "Cluster"), nullptr);
  // Backup is a known kind, but of the dataprotection group; the name alone must not be enough.
  EXPECT_EQ(FindKind("apps.dorvane.io/v1", "Backup"), nullptr);
}

}  // namespace
}  // namespace quarx::scheme
