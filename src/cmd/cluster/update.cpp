/*
 * Builds the cluster update command, which turns the flags that were given into one merge patch
 * for a single cluster. Simple settings go straight into the patch. Monitoring and backup settings
 * need the current cluster first: its spec is read, changed in memory, and the affected sections
 * are sent back with the resource version that was read. Control runs from Complete through
 * Validate to Run, and values are checked on the way into the patch, so that a bad one throws
 * before the patch is handed over.
 */
#include "lib/base/format.h"
#include "src/action/patch.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"
#include "src/cluster/lookup.h"
#include "src/cmd/cluster/existing.h"
#include "src/util/completion.h"
#include "src/util/cron.h"
#include "src/util/scheduling.h"

namespace quarx::cmd::cluster {
namespace {

namespace dp = dataprotection::v1alpha1;

constexpr char kCronReference[] = "https://en.wikipedia.org/wiki/Cron";

constexpr char kExample[] = R"(
  # update cluster mycluster termination policy to Delete
  quarx cluster update mycluster --termination-policy=Delete

  # enable cluster monitor
  quarx cluster update mycluster --disable-exporter=false

  # update cluster tolerations
  quarx cluster update mycluster --tolerations='engineType=mongo:NoSchedule,diskType:NoSchedule'

  # edit cluster
  quarx cluster update mycluster --edit

  # enable cluster monitor and edit
  # quarx cluster update mycluster --disable-exporter=false --edit

  # enable cluster auto backup
  quarx cluster update mycluster --backup-enabled=true

  # update cluster backup retention period
  quarx cluster update mycluster --backup-retention-period=1d

  # update cluster backup method
  quarx cluster update mycluster --backup-method=snapshot

  # update cluster backup cron expression
  quarx cluster update mycluster --backup-cron-expression="0 0 * * *"

  # update cluster backup starting deadline minutes
  quarx cluster update mycluster --backup-starting-deadline-minutes=10

  # update cluster backup repo name
  quarx cluster update mycluster --backup-repo-name=repo1

  # update cluster backup pitr enabled
  quarx cluster update mycluster --pitr-enabled=true)";

// The defaults only show in the help: a flag that is not given changes nothing.
struct UpdatableFlags {
  std::string termination_policy = apps::v1::kDelete;
  // The sense is negative: false turns monitoring on, true turns it off.
  bool disable_exporter = true;
  std::string runtime_class_name;
  Strings tolerations;
  bool backup_enabled = false;
  std::string backup_retention_period = "1d";
  std::string backup_method;
  std::string backup_cron_expression;
  int64_t backup_starting_deadline_minutes = 0;
  std::string backup_repo_name;
  bool backup_pitr_enabled = false;

  // Ties each flag to a field of this object, so the names here have to match those that
  // UpdateOptions passes to Given. A misspelt name there would not be caught by the compiler.
  void AddFlags(cli::FlagSet& flags) {
    flags.Bool("disable-exporter", disable_exporter, "Enable or disable monitoring");
    flags
        .String("termination-policy", termination_policy,
                "Termination policy, one of: (DoNotTerminate, Delete, WipeOut)")
        .Completion(cli::CompleteChoices(
            {"DoNotTerminate\tprevents deletion of the Cluster",
             "Delete\tdeletes all runtime resources belong to the Cluster.",
             "WipeOut\tdeletes all Cluster resources, including volume snapshots and backups in external "
             "storage."}));
    flags.StringSlice("tolerations", tolerations,
                      R"(Tolerations for cluster, such as "key=value:effect, key:effect", for example )"
                      R"('"engineType=mongo:NoSchedule", "diskType:NoSchedule"')");
    flags.Bool("backup-enabled", backup_enabled, "Specify whether enabled automated backup");
    flags.String("backup-retention-period", backup_retention_period,
                 "a time string ending with the 'd'|'D'|'h'|'H' character to describe how long the Backup "
                 "should be retained");
    flags.String(
        "backup-method", backup_method,
        "the backup method, view it by \"quarx cd describe <cluster-definition>\", if not specified, "
        "the cluster keeps its method, and one without a method takes that of its default backup policy "
        "which takes snapshots of the volumes (the update fails where the policy has none)");
    flags.String(
        "backup-cron-expression", backup_cron_expression,
        fmt::format("the cron expression for schedule, the timezone is in UTC. see {}.", kCronReference));
    flags.Int64("backup-starting-deadline-minutes", backup_starting_deadline_minutes,
                "the deadline in minutes for starting the backup job if it misses its scheduled time for any "
                "reason");
    flags.String("backup-repo-name", backup_repo_name, "the backup repository name");
    flags.Bool("pitr-enabled", backup_pitr_enabled, "Specify whether enabled point in time recovery");
    flags.String("runtime-class-name", runtime_class_name,
                 "Specifies runtimeClassName for all Pods managed by this Cluster.");
  }
};

// In the words of the chart schema, which checks it at cluster create.
void CheckTerminationPolicy(std::string_view policy) {
  // The comparison is exact, so case matters.
  if (std::ranges::find(apps::v1::kTerminationPolicies, policy) != std::end(apps::v1::kTerminationPolicies)) {
    return;
  }
  Strings quoted;
  for (const std::string_view known : apps::v1::kTerminationPolicies) quoted.push_back(Quote(known));
  throw Error("terminationPolicy must be one of the following: {}", Join(quoted, ", "));
}

std::string CheckedRetentionPeriod(const std::string& period) {
  // Looks at the last character only, so that 10m is refused here with the units that are allowed.
  // What comes before the unit is left to the parse below.
  if (!period.ends_with('d') && !period.ends_with('h')) {
    throw Error("invalid retention period: {}, only support d|h", period);
  }
  // The duration itself is dropped. The parse runs for its error, which gains the offending text
  // as context, and the patch carries the period as typed.
  WithContext("invalid retention period: " + period, [&] { dp::ToDuration(period); });
  return period;
}

std::string CheckedCronExpression(const std::string& expression) {
  if (!util::IsCronExpression(expression)) {
    throw Error("invalid cron expression: {}, please see {}", expression, kCronReference);
  }
  return expression;
}

// Changes the spec in place, for plain components and for the template inside each sharding. A
// list that is absent or is no array is skipped and not created.
void UpdateMonitor(Value& spec, bool disable_exporter) {
  const auto set_in_each = [&](std::string_view list, const data::Path& field) {
    Value* items = data::Find(spec, {list});
    if (items == nullptr || !items->is_array()) return;
    for (Value& item : items->get_array()) data::Set(item, field, disable_exporter);
  };
  set_in_each("componentSpecs", {"disableExporter"});
  set_in_each("shardings", {"template", "disableExporter"});
}

// Ties the parsed flags to the patch that is sent. The command is kept to ask which flags were
// given, which the values alone cannot tell: a backup_enabled of false may be the default or the
// user's wish.
struct UpdateOptions {
  const cli::Command& command;
  action::PatchOptions patch;
  UpdatableFlags values;

  void Complete(const Strings& args) {
    patch.names = args;
    patch.Complete();
  }

  void Validate() const {
    if (patch.names.empty()) throw Error("cluster name should be specified, using --help.");
    // BuildPatch and SettleBackupMethod take the front of the names, so they count on exactly one
    // being there.
    if (patch.names.size() > 1) throw Error("only support to update one cluster");
    if (Given("termination-policy")) CheckTerminationPolicy(values.termination_policy);
  }

  void Run() { patch.Run(BuildPatch()); }

  bool Given(std::string_view flag) const { return command.FlagGiven(flag); }

  Object BuildPatch() const {
    Object spec;
    if (Given("termination-policy")) spec["terminationPolicy"] = values.termination_policy;
    if (Given("runtime-class-name")) spec["runtimeClassName"] = values.runtime_class_name;
    // The given list takes the place of the cluster's whole list of tolerations. Other keys of
    // schedulingPolicy are left alone, as a merge patch goes into objects key by key.
    if (Given("tolerations")) {
      spec["schedulingPolicy"] = Object{{"tolerations", util::BuildTolerations(values.tolerations)}};
    }
    // Comes before the cluster is read, so a bad cron expression or retention period costs no
    // request.
    const std::optional<Object> backup = BackupSettings();
    // The settings gathered so far do not depend on the current cluster, so this patch needs
    // neither a read nor a resource version.
    if (!backup && !Given("disable-exporter")) return {{"spec", std::move(spec)}};

    // A merge patch replaces lists whole. They are not decoded, so fields that we do not know survive; and
    // the resource version has the server refuse them if somebody has changed the cluster since.
    const Value cluster =
        patch.factory.client().Get(types::kClusters, patch.factory.Namespace(), patch.names.front());
    const Value changed = ChangedSpec(data::Get(cluster, {"spec"}), backup);
    // Once the cluster has been read, the three sections go out together, even if a flag touched
    // just one. The resource version below keeps the untouched ones from overwriting somebody
    // else's change.
    for (const std::string_view key : {"componentSpecs", "shardings", "backup"}) {
      spec[key] = data::Get(changed, {key});
    }
    return {{"metadata", Object{{"resourceVersion", data::Get(cluster, {"metadata", "resourceVersion"})}}},
            {"spec", std::move(spec)}};
  }

  // Works on its own copy of the spec. The method is settled last, because it has to see the
  // section after the flags have been merged in.
  Value ChangedSpec(Value spec, const std::optional<Object>& backup) const {
    if (Given("disable-exporter")) UpdateMonitor(spec, values.disable_exporter);
    if (backup) {
      // Starts from the section that the cluster has, so keys that no flag names keep their
      // values. With a schedule already set, --backup-method changes the method and leaves the
      // schedule.
      Object section = data::GetObject(spec, {"backup"});
      for (const auto& [key, value] : *backup) section[key] = value;
      data::Set(spec, {"backup"}, std::move(section));
    }
    // Depends on the section and not on the flags: a cluster that has a backup section gets its
    // method checked even when --disable-exporter is the only flag given.
    if (data::Get(spec, {"backup"}).is_object()) SettleBackupMethod(spec);
    return spec;
  }

  // The keys to set in the backup section; nothing when no flag concerns it.
  std::optional<Object> BackupSettings() const {
    Object backup;
    if (Given("backup-enabled")) backup["enabled"] = values.backup_enabled;
    if (Given("pitr-enabled")) backup["pitrEnabled"] = values.backup_pitr_enabled;
    if (Given("backup-method")) backup["method"] = values.backup_method;
    if (Given("backup-repo-name")) {
      // A null removes the key, which leads back to the default repository.
      backup["repoName"] = values.backup_repo_name.empty() ? Value() : Value(values.backup_repo_name);
    }
    if (Given("backup-starting-deadline-minutes")) {
      backup["startingDeadlineMinutes"] = values.backup_starting_deadline_minutes;
    }
    if (Given("backup-cron-expression")) {
      backup["cronExpression"] = CheckedCronExpression(values.backup_cron_expression);
    }
    // Without this flag, an empty object means that no backup flag was given, and BuildPatch can
    // then do without the backup section.
    if (!Given("backup-retention-period")) return backup.empty() ? std::nullopt : std::optional(backup);
    // An empty period sets no key, so the cluster keeps the one it has. The result still counts as
    // present, which has BuildPatch read the cluster and settle the method.
    if (!values.backup_retention_period.empty()) {
      backup["retentionPeriod"] = CheckedRetentionPeriod(values.backup_retention_period);
    }
    return backup;
  }

  // Fills in the default method, and refuses one that the cluster's default policies do not offer.
  void SettleBackupMethod(Value& spec) const {
    // The policies are found by the labels of this cluster, in the namespace of the command.
    const dp::OfferedMethods offered = dp::GetBackupMethodsFromBackupPolicy(
        patch.factory.client().List<dp::BackupPolicy>(
            patch.factory.Namespace(),
            {.label_selector = quarx::cluster::InstanceSelector(patch.names.front())}),
        "");
    std::string method = data::GetString(spec, {"backup", "method"});
    // A method from the flag or from the cluster comes first; the default only fills a gap.
    if (method.empty()) method = offered.default_method;
    // Also catches a method that is still empty because the policies name no default, unless they
    // offer an empty name.
    if (!offered.names.contains(method)) {
      throw Error(
          "backup method {} is not supported, please view the supported backup methods by "
          "`quarx cd describe {}`",
          method, data::GetString(spec, {"clusterDef"}));
    }
    data::Set(spec, {"backup", "method"}, Value(method));
  }
};

}  // namespace

cli::CommandPtr NewUpdateCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "update NAME",
                       .summary = "Update the cluster settings, such as enable or disable monitor or log.",
                       .example = kExample});
  // The options refer back to the command that owns them. The command sits behind a pointer, so
  // returning it moves the pointer and leaves that reference valid.
  auto& options = command->Own<UpdateOptions>(
      *command, action::PatchOptions{factory, streams, types::kClusters, {"updated", "updated (no change)"}});
  options.values.AddFlags(command->flags());
  options.patch.AddFlags(*command);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  // Validate has to come before Run, which reads the first name without looking whether there is
  // one.
  command->OnRun([&options](const Strings& args) {
    options.Complete(args);
    options.Validate();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::cluster
