/*
 * Builds two commands, one that edits a backup policy and writes it back, and one that lists kinds
 * without a namespace. Each command owns its options through Own, and the OnRun callback only
 * refers to them, so they must not be held anywhere with a shorter life. The work starts in the
 * callback, where the arguments are first known.
 */
#include "src/backup/commands.h"

#include "src/action/edit.h"
#include "src/apis/dataprotection/v1alpha1/backup_policy.h"
#include "src/util/completion.h"
#include "src/util/lookups.h"

namespace quarx::backup {
namespace {

// The policy is edited as a Value, so that fields which its record does not know survive.
struct EditBackupPolicyOptions {
  kube::Factory& factory;
  term::Streams streams;
  std::string namespace_;
  std::string name;

  // Takes exactly one name; none or several are refused before the policy is read. It has to run
  // before RunEditBackupPolicy, which relies on both name and namespace_.
  void Complete(const Strings& args) {
    if (args.empty()) throw Error("missing backupPolicy name");
    if (args.size() > 1) throw Error("only support to update one backupPolicy or quote cronExpression");
    name = args.front();
    namespace_ = factory.Namespace();
  }

  void RunEditBackupPolicy() const {
    const kube::Client& client = factory.client();
    const Value policy = util::GetResourceObjectFromGVR(client, types::kBackupPolicies, namespace_, name);
    const action::CustomEditOptions edit{factory, streams, action::EditMethod::kPatched,
                                         action::EmptiedFile::kKeeps};
    // The decoded record is thrown away: decoding only tests that the edited text still fits a
    // BackupPolicy, and the Value itself is what gets sent.
    std::optional<Value> edited = edit.Edit(
        policy, [](const Value& object) { data::Decode<dataprotection::v1alpha1::BackupPolicy>(object); });
    if (!edited) {
      streams.out << "updated (no change)\n";
      return;
    }
    // Whatever the editor did to it, a change that someone else made meanwhile must give a conflict.
    data::Set(*edited, {"metadata", "resourceVersion"}, data::Get(policy, {"metadata", "resourceVersion"}));
    // If the policy was read at resourceVersion 41 and has reached 42 while the editor was open,
    // the request still carries 41 and the API server refuses it.
    client.Update(types::kBackupPolicies, namespace_, *edited);
    streams.out << "updated\n";
  }
};

}  // namespace

cli::CommandPtr NewEditBackupPolicyCmd(kube::Factory& factory, const term::Streams& streams,
                                       std::string example) {
  cli::CommandPtr command = cli::NewCommand({.use = "edit-backup-policy",
                                             .aliases = {"edit-bp"},
                                             .summary = "Edit backup policy",
                                             .example = std::move(example),
                                             .use_names_flags = true});
  auto& options = command->Own<EditBackupPolicyOptions>(factory, streams);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kBackupPolicies));
  command->OnRun([&options](const Strings& args) {
    printer::FatalWithRedColor();
    options.Complete(args);
    options.RunEditBackupPolicy();
  });
  return command;
}

cli::CommandPtr NewClusterScopedListCmd(kube::Factory& factory, const term::Streams& streams,
                                        cli::CommandInfo info, const kube::Resource& resource,
                                        void (*print_list)(action::ListOptions& list)) {
  cli::CommandPtr command = cli::NewCommand(std::move(info));
  // The list must be owned before AddFlags and OnRun, as both work on this one object: parsed
  // flags end up in it and the callback hands it to print_list.
  auto& list = command->Own<action::ListOptions>(factory, streams, resource);
  list.AddFlags(*command);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, resource));
  command->OnRun([&list, print_list](const Strings& args) {
    printer::FatalWithRedColor();
    list.names = args;
    // The note about an empty result then names no namespace.
    list.all_namespaces = true;
    print_list(list);
  });
  return command;
}

}  // namespace quarx::backup
