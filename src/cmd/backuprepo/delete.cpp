#include "src/action/delete.h"

#include "src/cmd/backuprepo/backuprepo.h"
#include "src/cmd/backuprepo/contents.h"
#include "src/types/resources.h"
#include "src/util/completion.h"

namespace quarx::cmd::backuprepo {
namespace {

void PreDeleteBackupRepo(const kube::Client& client, const Value& repo) {
  const size_t backups = CountBackupNumsAndSize(client, data::GetString(repo, {"metadata", "name"})).backups;
  if (backups == 0) return;
  throw Error("this backup repository cannot be deleted because it is still containing {} backup(s)",
              backups);
}

}  // namespace

cli::CommandPtr NewDeleteCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "delete",
      .summary = "Delete a backup repository.",
      .example = R"(
        # Delete a backuprepo
        quarx backuprepo delete my-backuprepo)",
  });
  auto& options = command->Own<action::DeleteOptions>(factory, streams, types::kBackupRepos);
  options.pre_delete_hook = [&factory](const Value& repo) { PreDeleteBackupRepo(factory.client(), repo); };
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kBackupRepos));
  command->OnRun([&options](const Strings& args) {
    if (args.empty()) throw Error("missing backup repository name");
    if (args.size() > 1) throw Error("can't delete multiple backup repositories at once");
    options.names = args;
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::backuprepo
