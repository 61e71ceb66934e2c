/*
 * Turns the restore flags into an OpsRequest of the restore type, from which the new cluster
 * comes. Run completes the spec, validates it against the API server, settles the cluster's name
 * and then hands the values to the create action with the template. Nothing is created until the
 * checks have passed, and a failure in any step leaves Run by an exception.
 */
#include "src/apis/dataprotection/v1alpha1/restore.h"
#include "src/backup/requests.h"
#include "src/cluster/generated_name.h"
#include "src/printer/printer.h"

namespace quarx::backup {
namespace {

// Those of objects, those of our own views, and the customary ones without a zone.
constexpr std::string_view kTimeLayouts[] = {kRfc3339, "Jan 02,2006 15:04:05 UTC-0700",
                                             "Jan 02,2006 15:04 UTC-0700", "2006-01-02T15:04:05",
                                             "2006-01-02 15:04:05"};

// The operator is sent the text as typed, so this only stops what is plainly no time.
void CheckPointInTime(std::string_view text) {
  // The first layout that parses ends the check. "2024-03-05 14:07:00" has neither a "T" nor a
  // zone, so it gets through only with the last one.
  for (const std::string_view layout : kTimeLayouts) {
    try {
      ParseTime(text, layout);
      return;
    } catch (const Error&) {
      // The next layout may fit.
    }
  }
  throw Error(R"(invalid --restore-to-time {}, expected a time such as "2024-03-05T14:07:00Z" or )"
              R"("Mar 05,2024 14:07:00 UTC+0800")",
              Quote(text));
}

}  // namespace

// The restore policy starts as Parallel, which holds unless --volume-restore-policy replaces it.
CreateRestoreOptions::CreateRestoreOptions(kube::Factory& factory, const term::Streams& streams)
    : create{factory, streams, types::kOpsRequests, kRequestTemplate},
      spec{.volumeRestorePolicy = dataprotection::v1alpha1::kVolumeClaimRestorePolicyParallel} {}

// The flags write straight into the members, so this object must stay where it is until the
// command line has been parsed.
void CreateRestoreOptions::AddFlags(cli::Command& command) {
  cli::FlagSet& flags = command.flags();
  flags.String("restore-to-time", spec.restorePointInTime, "point in time recovery(PITR)");
  flags.String("restore-key", key_patterns_,
               "specify the key to restore in kv database, support multiple keys split by comma with "
               "wildcard pattern matching");
  flags.Bool("restore-key-ignore-errors", ignore_key_errors_,
             "whether or not to ignore errors when restore kv database by keys");
  flags.String("volume-restore-policy", spec.volumeRestorePolicy,
               "the volume claim restore policy, supported values: [Serial, Parallel]");
}

void CreateRestoreOptions::Complete() {
  create.Complete();
  // An empty pattern or an unset switch adds no variable at all. Entries are appended, so Complete
  // is meant to run once for each object.
  if (!key_patterns_.empty()) spec.env.push_back({"DP_RESTORE_KEY_PATTERNS", key_patterns_});
  if (ignore_key_errors_) spec.env.push_back({"DP_RESTORE_KEY_IGNORE_ERRORS", "true"});
}

void CreateRestoreOptions::Validate() const {
  if (spec.backupName.empty()) throw Error("must be specified one of the --backup ");
  if (!spec.restorePointInTime.empty()) CheckPointInTime(spec.restorePointInTime);
  const kube::Client& client = create.factory.client();
  // A restore makes a new cluster, so the name of one that exists cannot be meant.
  if (!create.name.empty() && client.Find(types::kClusters, create.namespace_, create.name)) {
    throw Error("cluster {} already exists: a restore makes a new cluster, give it a name that is free",
                create.name);
  }
  try {
    // A backup without a namespace of its own is looked up in the namespace of the request.
    client.Get(types::kBackups, spec.backupNamespace.empty() ? create.namespace_ : spec.backupNamespace,
               spec.backupName);
  } catch (const Error& error) {
    throw Error("failed to find the backup, please confirm the specified name and namespace of backup. {}",
                error)
        .CausedBy(error);
  }
}

void CreateRestoreOptions::Run() {
  printer::FatalWithRedColor();
  Complete();
  Validate();
  // The name is generated after Validate, which skips its check for an existing cluster while the
  // name is empty. From here on it is set, as both the request and the cluster take it.
  if (create.name.empty()) {
    create.name = cluster::GenerateClusterName(create.factory.client(), create.namespace_);
  }
  // Must be set before create.Run. The message speaks of the cluster, although the object made
  // here is an OpsRequest of the same name.
  create.custom_output = [this] { Print(create.streams.out, "Cluster {} created\n", create.name); };
  create.Run({{"opsType", operations::v1alpha1::kOpsTypeRestore},
              {"opsRequestName", create.name},
              {"clusterName", create.name},
              {"restoreSpec", data::Encode(spec)},
              {"force", false}});
}

}  // namespace quarx::backup
