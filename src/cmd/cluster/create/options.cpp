#include "src/cmd/cluster/create/options.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/regex.h"
#include "src/action/edit.h"
#include "src/cluster/generated_name.h"
#include "src/types/resources.h"
#include "src/util/version.h"

namespace quarx::cmd::cluster::create {
namespace {

using action::DryRunStrategy;

constexpr char kPreferredAntiAffinity[] = "Preferred";
constexpr char kSharedNodeTenancy[] = "SharedNode";
constexpr size_t kMaxNameLength = 15;

std::string ServerVersion(const kube::Client& client) {
  std::string version;
  try {
    version = util::GetK8sVersion(client);
  } catch (const Error& error) {
    throw Error("failed to get Kubernetes version {}", error).CausedBy(error);
  }
  if (version.empty()) throw Error("failed to get Kubernetes version <nil>");
  return version;
}

void MaskSecret(Value& secret) {
  for (const std::string_view key : {"data", "stringData"}) {
    Value* entries = data::Find(secret, {key});
    if (entries == nullptr || !entries->is_object()) continue;
    for (auto& entry : entries->get_object()) entry.value() = "******";
  }
}

}  // namespace

CreateSubCmdsOptions::CreateSubCmdsOptions(kube::Factory& factory, const term::Streams& streams,
                                           std::string type, ChartInfo chart)
    : create_{factory, streams, types::kClusters},
      type_(std::move(type)),
      chart_(std::move(chart)),
      scheduling_{.tenancy = kSharedNodeTenancy, .pod_anti_affinity = kPreferredAntiAffinity} {}

void CreateSubCmdsOptions::AddFlags(cli::Command& command, const cli::Command& parent) {
  create_.AddCommonFlags(command);
  property_paths_ = quarx::cluster::AddCreateFlags(command, parent, chart_, type_);
  AddSchedulingFlags(command.flags());
}

// A chart that has a flag of one of these names sees to the matter itself.
void CreateSubCmdsOptions::AddSchedulingFlags(cli::FlagSet& flags) {
  if (flags.Find("pod-anti-affinity") == nullptr) {
    flags
        .String("pod-anti-affinity", scheduling_.pod_anti_affinity,
                "Pod anti-affinity type, one of: (Preferred, Required)")
        .Completion(cli::CompleteChoices({kPreferredAntiAffinity, util::kRequiredAntiAffinity}));
  }
  if (flags.Find("topology-keys") == nullptr) {
    flags.StringArray("topology-keys", scheduling_.topology_keys, "Topology keys for affinity");
  }
  if (flags.Find("node-labels") == nullptr) {
    flags.StringToString("node-labels", scheduling_.node_labels, "Node label selector");
  }
  if (flags.Find("tolerations") == nullptr) {
    flags.StringSlice("tolerations", tolerations_raw_,
                      R"(Tolerations for cluster, such as "key=value:effect,key:effect", for example )"
                      R"('"engineType=mongo:NoSchedule", "diskType:NoSchedule"')");
  }
  if (flags.Find("tenancy") == nullptr) {
    flags.String("tenancy", scheduling_.tenancy, "Tenancy options, one of: (SharedNode, DedicatedNode)")
        .Completion(cli::CompleteChoices({kSharedNodeTenancy, util::kDedicatedNodeTenancy}));
  }
}

void CreateSubCmdsOptions::Complete(const cli::Command& command, const Strings& args) {
  create_.Complete(args);
  dry_run_ = create_.GetDryRunStrategy();
  if (create_.name.empty()) {
    create_.name = quarx::cluster::GenerateClusterName(create_.factory.client(), create_.namespace_);
  }
  if (scheduling_.tenancy.empty()) scheduling_.tenancy = kSharedNodeTenancy;
  if (scheduling_.pod_anti_affinity.empty()) scheduling_.pod_anti_affinity = kPreferredAntiAffinity;
  values_ = quarx::cluster::GetValuesFromFlags(command.flags(), property_paths_);

  Render();
  FindCluster();
  quarx::cluster::CheckRenderedCluster(*cluster_, type_);
  scheduling_.tolerations = data::DecodeEach<kube::Toleration>(util::BuildTolerations(tolerations_raw_));
}

void CreateSubCmdsOptions::Render() {
  const Strings documents = quarx::cluster::GetManifests(
      chart_.chart, {create_.namespace_, create_.name, ServerVersion(create_.factory.client())},
      quarx::cluster::BuildHelmValues(chart_, values_));
  objects_ = quarx::cluster::GetObjectsInfo(create_.factory.discovery(), documents);
}

void CreateSubCmdsOptions::FindCluster() {
  std::ostream& progress = create_.ProgressStream();
  for (ObjectInfo& info : objects_) {
    Print(progress, "{}\n", info.mapping.resource.String());
    if (info.IsCluster()) {
      cluster_ = &info.object;
      return;
    }
  }
  throw Error("failed to find cluster object from manifests rendered from {} chart", type_);
}

void CreateSubCmdsOptions::Validate() const {
  if (!Regex("[a-z]([-a-z0-9]*[a-z0-9])?").FullMatch(create_.name)) {
    throw Error(
        "cluster name must begin with a letter and can only contain lowercase letters, numbers, and '-'");
  }
  if (create_.name.size() > kMaxNameLength) throw Error("cluster name should be less than 16 characters");
  ValidateScheduling();
  quarx::cluster::ValidateValues(chart_, values_);
  // The other objects are printed as they are created, when it would be too late.
  if (!std::ranges::all_of(objects_, &ObjectInfo::IsCluster)) create_.CheckFormat();
}

void CreateSubCmdsOptions::ValidateScheduling() const {
  const auto& [tenancy, anti_affinity, topology_keys, node_labels, tolerations] = scheduling_;
  if (tenancy != kSharedNodeTenancy && tenancy != util::kDedicatedNodeTenancy) {
    throw Error("tenancy must be one of: (SharedNode, DedicatedNode)");
  }
  if (anti_affinity != kPreferredAntiAffinity && anti_affinity != util::kRequiredAntiAffinity) {
    throw Error("podAntiAffinity must be one of: (Preferred, Required)");
  }
  if (Contains(topology_keys, "")) throw Error("topologyKeys cannot be empty");
  for (const auto& [key, value] : node_labels) {
    if (key.empty() || value.empty()) throw Error("nodeLabels cannot be empty");
  }
  for (const kube::Toleration& toleration : tolerations) {
    if (toleration.key.empty() || toleration.operator_.empty()) throw Error("tolerations cannot be empty");
  }
}

void CreateSubCmdsOptions::Run() {
  quarx::cluster::ApplySchedulingPolicy(*cluster_, create_.name, scheduling_);
  if (create_.edit_before_create) {
    action::CustomEditOptions{create_.factory, create_.streams, action::EditMethod::kCreate}.Run(*cluster_);
  }
  for (const ObjectInfo& info : objects_) Submit(info);
}

void CreateSubCmdsOptions::Submit(const ObjectInfo& info) const {
  Value object = info.object;
  if (dry_run_ != DryRunStrategy::kClient) {
    object = create_.factory.client().Create(info.mapping.resource,
                                             info.mapping.namespaced() ? create_.namespace_ : "", object,
                                             {.dry_run = dry_run_ == DryRunStrategy::kServer});
  }

  std::ostream& out = create_.streams.out;
  if (dry_run_ == DryRunStrategy::kNone) {
    if (info.IsCluster()) {
      Print(out, "{} {} created\n", data::GetString(object, {"kind"}),
            data::GetString(object, {"metadata", "name"}));
      return;
    }
    if (info.mapping.resource == kube::kSecrets.gvr()) MaskSecret(object);
  }
  if (objects_.size() > 1) out << "---\n";
  create_.PrintObject(object);
}

}  // namespace quarx::cmd::cluster::create
