#include "src/apis/workloads/v1alpha1/conversion.h"

#include "lib/base/error.h"
#include "lib/data/record_fields.h"
#include "src/apis/increment.h"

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
  if (rolling.replicas) {
    spec.updateStrategy->partition = Partition(*rolling.replicas, hub.replicas.value_or(0));
  }
  spec.updateStrategy->maxUnavailable = rolling.maxUnavailable;
}

void IncrementConvertTo(const InstanceSet& set, v1::InstanceSet& hub) {
  const InstanceSetSpec& spec = set.spec;
  if (spec.roles.empty() && !spec.roleProbe && !spec.credential && set.status.membersStatus.empty()) return;
  apis::PutIncrement(data::CopyFields<InstanceSetConverter>(set), hub.metadata);
}

void IncrementConvertFrom(v1::InstanceSet& hub, InstanceSet& set) {
  const auto change = apis::TakeIncrement<InstanceSetConverter>(hub.metadata, set.metadata);
  if (!change) return;
  apis::Restore(change->spec, set.spec);
  apis::Restore(change->status, set.status);
}

}  // namespace

v1::InstanceSet ConvertTo(const InstanceSet& set) {
  auto hub = apis::CopyCommonFields<v1::InstanceSet>(set);
  ChangesToInstanceSet(set.spec, hub.spec);
  IncrementConvertTo(set, hub);
  return hub;
}

InstanceSet ConvertFrom(v1::InstanceSet& hub) {
  auto set = apis::CopyCommonFields<InstanceSet>(hub);
  ChangesFromInstanceSet(hub.spec, set.spec);
  IncrementConvertFrom(hub, set);
  return set;
}

}  // namespace quarx::workloads::v1alpha1
