#include "src/apis/workloads/v1alpha1/conversion.h"

#include "lib/base/error.h"
#include "lib/data/json.h"
#include "lib/data/record_fields.h"
#include "src/types/labels.h"

namespace quarx::workloads::v1alpha1 {
namespace {

struct InstanceSetSpecConverter {
  std::vector<ReplicaRole> roles;
  std::optional<RoleProbe> roleProbe;
  std::optional<Credential> credential;

  static data::FieldTable Fields();
};

struct InstanceSetStatusConverter {
  std::vector<MemberStatus> membersStatus;

  static data::FieldTable Fields();
};

// What the annotation holds.
struct InstanceSetConverter {
  InstanceSetSpecConverter spec;
  InstanceSetStatusConverter status;

  static data::FieldTable Fields();
};

FIELDS(InstanceSetSpecConverter, NOT_EMPTY(roles), WHEN_SET(roleProbe), WHEN_SET(credential))

FIELDS(InstanceSetStatusConverter, NOT_EMPTY(membersStatus))

FIELDS(InstanceSetConverter, ALWAYS(spec), ALWAYS(status))

template <class To, class From>
To CopyCommonFields(const From& from) {
  To to;
  to.metadata = from.metadata;
  to.spec = data::CopyFields<decltype(to.spec)>(from.spec);
  to.status = data::CopyFields<decltype(to.status)>(from.status);
  return to;
}

int64_t UpdatePriority(std::string_view access_mode, int64_t role_count) {
  if (access_mode == kAccessModeReadWrite) return role_count;
  if (access_mode == kAccessModeReadonly) return role_count - 1;
  return access_mode == kAccessModeNone ? 1 : 0;
}

int32_t Partition(const kube::IntOrString& replicas, int32_t total) {
  try {
    return static_cast<int32_t>(replicas.Scaled(total, kube::IntOrString::Rounding::kDown));
  } catch (const Error&) {
    // A text that is no percentage stands for no partition.
    return 0;
  }
}

void ChangesToInstanceSet(const InstanceSetSpec& spec, v1::InstanceSetSpec& hub) {
  const InstanceUpdateStrategy strategy = spec.updateStrategy.value_or(InstanceUpdateStrategy());
  if (strategy.memberUpdateStrategy) hub.memberUpdateStrategy = strategy.memberUpdateStrategy;
  hub.instanceUpdateStrategy = apps::v1::InstanceUpdateStrategy();
  if (strategy.partition || strategy.maxUnavailable) {
    apps::v1::RollingUpdate rolling{.maxUnavailable = strategy.maxUnavailable};
    if (strategy.partition) rolling.replicas = kube::IntOrString(*strategy.partition);
    hub.instanceUpdateStrategy->rollingUpdate = rolling;
  }
  for (size_t i = 0; i < spec.roles.size(); ++i) {
    hub.roles[i].updatePriority = UpdatePriority(spec.roles[i].accessMode, std::ssize(spec.roles));
  }
}

void ChangesFromInstanceSet(const v1::InstanceSetSpec& hub, InstanceSetSpec& spec) {
  spec.updateStrategy = InstanceUpdateStrategy{.memberUpdateStrategy = hub.memberUpdateStrategy};
  if (!hub.instanceUpdateStrategy || !hub.instanceUpdateStrategy->rollingUpdate) return;
  const apps::v1::RollingUpdate& rolling = *hub.instanceUpdateStrategy->rollingUpdate;
  if (rolling.replicas)
    spec.updateStrategy->partition = Partition(*rolling.replicas, hub.replicas.value_or(0));
  spec.updateStrategy->maxUnavailable = rolling.maxUnavailable;
}

void IncrementConvertTo(const InstanceSet& set, StringMap& annotations) {
  const InstanceSetSpec& spec = set.spec;
  if (spec.roles.empty() && !spec.roleProbe && !spec.credential && set.status.membersStatus.empty()) return;
  const InstanceSetConverter increment{{spec.roles, spec.roleProbe, spec.credential},
                                       {set.status.membersStatus}};
  annotations[types::kIncrementConverterAnnotation] =
      data::ToJson(data::Encode(increment), {.keys = data::KeyOrder::kAsGiven});
}

void IncrementConvertFrom(StringMap& hub_annotations, InstanceSet& set) {
  const auto annotation = hub_annotations.find(types::kIncrementConverterAnnotation);
  if (annotation == hub_annotations.end()) return;
  auto increment = data::Decode<InstanceSetConverter>(data::ParseJson(annotation->second));
  hub_annotations.erase(annotation);
  set.metadata.annotations = hub_annotations;
  set.spec.roles = std::move(increment.spec.roles);
  set.spec.roleProbe = std::move(increment.spec.roleProbe);
  set.spec.credential = std::move(increment.spec.credential);
  set.status.membersStatus = std::move(increment.status.membersStatus);
}

}  // namespace

v1::InstanceSet ConvertTo(const InstanceSet& set) {
  auto hub = CopyCommonFields<v1::InstanceSet>(set);
  ChangesToInstanceSet(set.spec, hub.spec);
  IncrementConvertTo(set, hub.metadata.annotations);
  return hub;
}

InstanceSet ConvertFrom(v1::InstanceSet& hub) {
  auto set = CopyCommonFields<InstanceSet>(hub);
  ChangesFromInstanceSet(hub.spec, set.spec);
  IncrementConvertFrom(hub.metadata.annotations, set);
  return set;
}

}  // namespace quarx::workloads::v1alpha1
