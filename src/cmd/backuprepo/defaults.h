// The one default backup repository, where two commands may make one default at once.
#pragma once

#include <optional>
#include <string>

#include "lib/kube/client.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"

namespace quarx::cmd::backuprepo {

namespace dp = quarx::dataprotection::v1alpha1;

// For a command that has just marked `mine` default, after its check that no other was: the name of another
// default repository that stays so, in which case the command takes its own mark back and fails; nothing
// when `mine` stays the default.
//
// Where several are default, every such command applies one rule: the repository created first, then the
// first by name, stays. A command whose repository the rule keeps waits for the others to take their marks
// back. One that is still marked when the wait is over was marked and checked before `mine` was marked, so
// its command never saw `mine` and succeeded: then that one stays. A listing cannot tell these two cases
// apart, so the wait is the price of never leaving two defaults, nor none.
std::optional<std::string> OtherDefaultThatStays(const kube::Client& client, const dp::BackupRepo& mine);

}  // namespace quarx::cmd::backuprepo
