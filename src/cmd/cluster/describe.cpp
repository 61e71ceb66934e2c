#include <set>

#include "lib/kube/rest.h"
#include "src/apis/dataprotection/v1alpha1/action_set.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"
#include "src/cluster/endpoints.h"
#include "src/cluster/info.h"
#include "src/cluster/lookup.h"
#include "src/cmd/cluster/existing.h"
#include "src/printer/printer.h"
#include "src/printer/times.h"
#include "src/types/labels.h"
#include "src/util/completion.h"

namespace quarx::cmd::cluster {
namespace {

namespace dp = dataprotection::v1alpha1;
using apps::v1::Cluster;
using printer::TablePrinter;
using quarx::cluster::ClusterObjects;
using quarx::cluster::ComponentInfo;
using quarx::cluster::TypeNeed;

// No section shows anything of the definitions, so they are not read.
constexpr quarx::cluster::GetOptions kDescribed{.with_pvc = TypeNeed::kRequired,
                                                .with_service = TypeNeed::kRequired,
                                                .with_pod = TypeNeed::kRequired,
                                                .with_data_protection = TypeNeed::kRequired};

// Prints the title at once.
TablePrinter NewTitledTable(std::ostream& out, std::string_view title, const Strings& header) {
  Print(out, "{}\n", title);
  return TablePrinter(out, header);
}

void ShowCluster(const Cluster& cluster, std::ostream& out) {
  const std::string title = fmt::format("Name: {}\t Created Time: {}", cluster.metadata.name,
                                        printer::TimeFormat(cluster.metadata.creationTimestamp));
  TablePrinter table = NewTitledTable(
      out, title, {"NAMESPACE", "CLUSTER-DEFINITION", "TOPOLOGY", "STATUS", "TERMINATION-POLICY"});
  table.AddRow({cluster.metadata.namespace_, cluster.spec.clusterDef, cluster.spec.topology,
                cluster.status.phase, cluster.spec.terminationPolicy});
  table.Print();
}

void ShowEndpoints(const kube::Client& client, const ClusterObjects& objects, std::ostream& out) {
  TablePrinter table = NewTitledTable(out, "\nEndpoints:", {"COMPONENT", "INTERNAL", "EXTERNAL"});
  for (const auto& pair : quarx::cluster::GetClusterComponentPairs(client, objects.cluster)) {
    const auto [internal, external] =
        quarx::cluster::GetComponentEndpoints(objects.nodes, objects.services, pair.component_name);
    if (internal.empty() && external.empty()) continue;
    table.AddRow({quarx::cluster::ComponentDisplayName(pair.component_name, pair.sharding_name),
                  term::Cell::Lines(internal.empty() ? Strings{printer::kNone} : internal),
                  term::Cell::Lines(external.empty() ? Strings{printer::kNone} : external)});
  }
  table.Print();
}

void ShowTopology(const ClusterObjects& objects, std::ostream& out) {
  TablePrinter table = NewTitledTable(
      out, "\nTopology:",
      {"COMPONENT", "SERVICE-VERSION", "INSTANCE", "ROLE", "STATUS", "AZ", "NODE", "CREATED-TIME"});
  for (const auto& instance : GetInstanceInfo(objects)) {
    table.AddRow({instance.component, instance.service_version, instance.name, instance.role, instance.status,
                  instance.az, instance.node, instance.created_time});
  }
  table.Print();
}

void ShowResource(const std::vector<ComponentInfo>& components, std::ostream& out) {
  TablePrinter table = NewTitledTable(out, "\nResources Allocation:",
                                      {"COMPONENT", "INSTANCE-TEMPLATE", "CPU(REQUEST/LIMIT)",
                                       "MEMORY(REQUEST/LIMIT)", "STORAGE-SIZE", "STORAGE-CLASS"});
  for (const ComponentInfo& component : components) {
    table.AddRow({component.name, component.instance_template_name, component.cpu, component.memory,
                  term::Cell::Lines(BuildStorageSize(component.storage)),
                  term::Cell::Lines(BuildStorageClass(component.storage))});
  }
  table.Print();
}

void ShowImages(const std::vector<ComponentInfo>& components, std::ostream& out) {
  TablePrinter table = NewTitledTable(out, "\nImages:", {"COMPONENT", "COMPONENT-DEFINITION", "IMAGE"});
  for (const ComponentInfo& component : components) {
    table.AddRow({component.name, component.component_def, term::Cell::Lines(component.images)});
  }
  table.Print();
}

std::string GetDefaultBackupRepo(const kube::Client& client) {
  for (const dp::BackupRepo& repo : client.List<dp::BackupRepo>({}, {}, data::kShown)) {
    if (repo.status.isDefault) return repo.metadata.name;
  }
  return printer::kNone;
}

// The backups of all the clusters described, read once for all of them when the first asks.
class Backups {
 public:
  Backups(const kube::Client& client, const std::vector<ClusterObjects>& described) : client_(client) {
    for (const ClusterObjects& objects : described) clusters_.insert(objects.cluster.metadata.name);
  }

  const std::string& DefaultRepo() {
    if (!default_repo_) default_repo_ = GetDefaultBackupRepo(client_);
    return *default_repo_;
  }

  // Those of the cluster and type, in the order of the server's list.
  std::vector<const dp::Backup*> Of(const Cluster& cluster, std::string_view type) {
    auto [of_type, fresh] = lists_.try_emplace(std::string(type));
    if (fresh) {
      const std::string selector =
          fmt::format("{},{}={}", quarx::cluster::InstanceSelector(clusters_), types::kBackupTypeLabel, type);
      of_type->second =
          client_.List<dp::Backup>(cluster.metadata.namespace_, {.label_selector = selector}, data::kShown);
    }
    std::vector<const dp::Backup*> found;
    for (const dp::Backup& backup : of_type->second) {
      if (ValueOf(backup.metadata.labels, types::kAppInstanceLabel) == cluster.metadata.name) {
        found.push_back(&backup);
      }
    }
    return found;
  }

 private:
  const kube::Client& client_;
  std::set<std::string_view> clusters_;
  std::optional<std::string> default_repo_;
  Map<std::vector<dp::Backup>> lists_;
};

struct RecoverableTime {
  std::string range;
  std::string continuous_method;
};

// A restore to a point in time replays the continuous backup onto a full one. So the range begins with the
// earliest full backup that ended while the continuous one ran.
std::optional<RecoverableTime> GetBackupRecoverableTime(Backups& backups, const Cluster& cluster) {
  const std::vector<const dp::Backup*> continuous = backups.Of(cluster, dp::kBackupTypeContinuous);
  if (continuous.empty()) return std::nullopt;
  const std::optional<kube::Timestamp> start = continuous.front()->GetStartTime();
  const std::optional<kube::Timestamp> end = continuous.front()->GetEndTime();
  if (!start || !end) return std::nullopt;

  std::optional<kube::Timestamp> earliest;
  for (const dp::Backup* full : backups.Of(cluster, dp::kBackupTypeFull)) {
    const std::optional<kube::Timestamp> finished = full->GetEndTime();
    if (finished && *finished >= *start && *finished <= earliest.value_or(*end)) earliest = finished;
  }
  if (!earliest) return std::nullopt;
  return RecoverableTime{fmt::format("{} ~ {}", printer::TimeFormat(*earliest, printer::Precision::kSecond),
                                     printer::TimeFormat(*end, printer::Precision::kSecond)),
                         continuous.front()->spec.backupMethod};
}

// Nothing means the default repository.
std::optional<std::string> RepoOf(const dp::BackupSchedule& schedule,
                                  const std::vector<dp::BackupPolicy>& policies) {
  for (const dp::BackupPolicy& policy : policies) {
    if (policy.metadata.name == schedule.spec.backupPolicyName) return policy.spec.backupRepoName;
  }
  return std::nullopt;
}

void ShowDataProtection(Backups& backups, const ClusterObjects& objects, std::ostream& out) {
  const std::string default_repo = backups.DefaultRepo();
  const std::optional<RecoverableTime> recoverable = GetBackupRecoverableTime(backups, objects.cluster);
  if (objects.backup_policies.empty() || objects.backup_schedules.empty()) return;

  TablePrinter table = NewTitledTable(out, "\nData Protection:",
                                      {"BACKUP-REPO", "AUTO-BACKUP", "BACKUP-SCHEDULE", "BACKUP-METHOD",
                                       "BACKUP-RETENTION", "RECOVERABLE-TIME"});
  for (const dp::BackupSchedule& schedule : objects.backup_schedules) {
    const std::string repo = RepoOf(schedule, objects.backup_policies).value_or(default_repo);
    for (const dp::SchedulePolicy& entry : schedule.spec.schedules) {
      const bool enabled = entry.enabled.value_or(false);
      const bool recovers = recoverable && entry.backupMethod == recoverable->continuous_method;
      if (!enabled && !recovers) continue;
      table.AddRow({repo, enabled ? "Enabled" : "Disabled", entry.cronExpression, entry.backupMethod,
                    entry.retentionPeriod, recovers ? recoverable->range : ""});
    }
  }
  table.Print();
}

void DescribeCluster(const kube::Client& client, Backups& backups, const ClusterObjects& objects,
                     std::ostream& out) {
  ShowCluster(objects.cluster, out);
  ShowEndpoints(client, objects, out);
  ShowTopology(objects, out);
  const std::vector<ComponentInfo> components = GetComponentInfo(objects);
  ShowResource(components, out);
  ShowImages(components, out);
  ShowDataProtection(backups, objects, out);
  Print(out, "\nShow cluster events: quarx cluster list-events -n {} {}\n",
        objects.cluster.metadata.namespace_, objects.cluster.metadata.name);
}

struct DescribeOptions {
  kube::Factory& factory;
  term::Streams streams;

  // What belongs to the clusters is fetched for all of them together. The clusters before the first that
  // cannot be read are described, and then its error is told.
  void Run(const Strings& names) const {
    if (names.empty()) throw Error("cluster name should be specified");
    kube::RequireNames(names);
    const kube::Client& client = factory.client();
    std::vector<Cluster> clusters;
    std::optional<Error> failure;
    for (const std::string& name : names) {
      try {
        clusters.push_back(
            data::Decode<Cluster>(client.Get(types::kClusters, factory.Namespace(), name), data::kShown));
      } catch (const Error& error) {
        failure = error;
        break;
      }
    }
    const std::vector<ClusterObjects> described =
        quarx::cluster::ObjectsGetter(client, kDescribed).GetAll(std::move(clusters));
    Backups backups(client, described);
    for (const ClusterObjects& objects : described) DescribeCluster(client, backups, objects, streams.out);
    if (failure) throw *failure;
  }
};

}  // namespace

cli::CommandPtr NewDescribeCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand(
      {.use = "describe NAME", .summary = "Show details of a specific cluster.", .example = R"(
    # describe a specified cluster
    quarx cluster describe mycluster)"});
  auto& options = command->Own<DescribeOptions>(factory, streams);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  command->OnRun([&options](const Strings& args) { options.Run(args); });
  return command;
}

}  // namespace quarx::cmd::cluster
