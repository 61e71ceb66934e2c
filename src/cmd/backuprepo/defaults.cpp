#include "src/cmd/backuprepo/defaults.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "lib/base/format.h"
#include "src/util/errors.h"

namespace quarx::cmd::backuprepo {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a command that saw `mine` to list, decide and delete, over a connection that answers at
// once.
constexpr Duration kPatience = std::chrono::seconds(5);
// Another command's write, its listing and its take-back take about as long as this command's write and
// listing; the rest allows for a connection that is slower for that command, or at that moment.
constexpr int kPatiencePerTimeTaken = 3;
constexpr Duration kInterval = std::chrono::milliseconds(100);

bool ComesFirst(const dp::BackupRepo& a, const dp::BackupRepo& b) {
  const auto key = [](const dp::BackupRepo& repo) {
    return std::tie(repo.metadata.creationTimestamp, repo.metadata.name);
  };
  return key(a) < key(b);
}

// The repositories but `mine` that are default, the one that the rule keeps first.
std::vector<dp::BackupRepo> OtherDefaults(const kube::Client& client, const dp::BackupRepo& mine) {
  std::vector<dp::BackupRepo> others = client.List<dp::BackupRepo>();
  std::erase_if(others, [&](const dp::BackupRepo& other) {
    // One that is being deleted is on its way out, whatever its finalizers.
    return other.metadata.name == mine.metadata.name || !other.IsMarkedDefault() ||
           !other.metadata.deletionTimestamp.IsZero();
  });
  std::ranges::sort(others, ComesFirst);
  return others;
}

struct Outcome {
  // Another default that stays; nothing when `mine` stays.
  std::optional<std::string> stays;
  // Whether the wait for the others to give way was over before they did.
  bool waited_out = false;
};

Outcome OtherDefaultThatStays(const kube::Client& client, const dp::BackupRepo& mine,
                              Clock::time_point written_from) {
  std::vector<dp::BackupRepo> others = OtherDefaults(client, mine);
  const auto first_stays = [&] { return others.empty() || ComesFirst(others.front(), mine); };
  Outcome outcome;
  if (!first_stays()) {
    const Duration patience = std::max(kPatience, kPatiencePerTimeTaken * (Clock::now() - written_from));
    const Clock::time_point deadline = Clock::now() + patience;
    while (!first_stays()) {
      const Duration left = deadline - Clock::now();
      if (left <= Duration::zero()) {
        outcome.waited_out = true;
        break;
      }
      Sleep(std::min(kInterval, left));
      others = OtherDefaults(client, mine);
    }
  }
  if (!others.empty()) outcome.stays = others.front().metadata.name;
  return outcome;
}

}  // namespace

Error WithNote(const Error& error, std::string_view note) {
  return Error(fmt::format("{}; {}", error.message(), note)).CausedBy(error);
}

void SettleDefault(const kube::Client& client, const dp::BackupRepo& mine, const DefaultChange& change) {
  Outcome outcome;
  try {
    outcome = OtherDefaultThatStays(client, mine, change.written_from);
  } catch (const Error& error) {
    throw WithNote(error, fmt::format("{} is left as a default, and another may be one too (checking for "
                                      "another default failed)",
                                      change.what));
  }
  if (!outcome.stays) return;
  const Error refusal = change.refusal(*outcome.stays);
  change.take_back(refusal);
  if (!outcome.waited_out) throw refusal;

  // The command of the other may have seen this one's mark and given way as well, only later.
  std::vector<dp::BackupRepo> now;
  if (const auto failure = util::FailureOf([&] { now = OtherDefaults(client, mine); })) {
    throw WithNote(refusal,
                   fmt::format("whether it still is could not be told (looking again failed: {})", *failure));
  }
  if (!now.empty()) throw change.refusal(now.front().metadata.name);
  throw Error(
      "no backup repository is default now: \"{}\", made default at the same time as this one, is no "
      "longer default either; make one default with: {}",
      *outcome.stays, change.remedy);
}

}  // namespace quarx::cmd::backuprepo
