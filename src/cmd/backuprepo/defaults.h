// The one default backup repository, where two commands may make one default at once.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "lib/base/signals.h"
#include "lib/kube/client.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"

namespace quarx::cmd::backuprepo {

namespace dp = quarx::dataprotection::v1alpha1;

// Held from a command's first write until it has settled which repository stays default: a first signal
// then cuts short neither its wait for another command nor its take-back, for either would leave two
// defaults, or a Secret that no repository owns. A further signal after kTimeToEnd still ends the program.
struct UninterruptedRun {
  SignalGuard guard{OnSignal::kCancel};
  CancellationShield shield;
};

// The error with a note after its message, and still of its kind.
Error WithNote(const Error& error, std::string_view note);

// What a command that has just made its repository default did, to take back and to tell of.
struct DefaultChange {
  // Such as `the BackupRepo "r1" made by this run`.
  std::string what;
  // When the write that made it default began.
  std::chrono::steady_clock::time_point written_from;
  // The command's own error for another repository that is default.
  std::function<Error(std::string_view other)> refusal;
  // Undoes the change. Where that fails, throws the refusal with a note of what may be left.
  std::function<void(const Error& refusal)> take_back;
  // A command line that makes a repository default, for when none is left.
  std::string remedy;
};

// For a command that has just made `mine` default, after its check that no other was: returns where `mine`
// stays the default. Where another stays, takes the change back and throws the refusal. Where the check
// cannot be made, throws its error with a note that `mine` is left as a default.
//
// Where several are default, every such command applies one rule: the repository created first, then the
// first by name, stays. A command whose repository the rule keeps waits for the others to take their marks
// back. One that is still marked when the wait is over was marked and checked before `mine` was marked, so
// its command never saw `mine` and succeeded: then that one stays. A listing cannot tell these two cases
// apart, so the wait is the price of never leaving two defaults. It lasts at least five seconds, and longer
// where this command's own write and listing took long, for the others' are likely to take as long. A
// command that gives way once the wait is over looks again, for the other may have given way too, and then
// says that none is left.
void SettleDefault(const kube::Client& client, const dp::BackupRepo& mine, const DefaultChange& change);

}  // namespace quarx::cmd::backuprepo
