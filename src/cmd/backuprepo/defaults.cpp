#include "src/cmd/backuprepo/defaults.h"

#include <algorithm>
#include <vector>

#include "lib/base/signals.h"

namespace quarx::cmd::backuprepo {
namespace {

// Long enough for a command that saw `mine` to list, decide and delete, over a slow connection.
constexpr Duration kPatience = std::chrono::seconds(5);
constexpr Duration kInterval = std::chrono::milliseconds(100);

bool ComesFirst(const dp::BackupRepo& a, const dp::BackupRepo& b) {
  const auto key = [](const dp::BackupRepo& repo) {
    return std::tie(repo.metadata.creationTimestamp, repo.metadata.name);
  };
  return key(a) < key(b);
}

}  // namespace

std::optional<std::string> OtherDefaultThatStays(const kube::Client& client, const dp::BackupRepo& mine) {
  std::vector<dp::BackupRepo> others;
  const auto first_stays = [&] {
    others = client.List<dp::BackupRepo>();
    std::erase_if(others, [&](const dp::BackupRepo& other) {
      // One that is being deleted is on its way out, whatever its finalizers.
      return other.metadata.name == mine.metadata.name || !other.IsMarkedDefault() ||
             !other.metadata.deletionTimestamp.IsZero();
    });
    return others.empty() || ComesFirst(*std::ranges::min_element(others, ComesFirst), mine);
  };
  PollUntil(kInterval, kPatience, first_stays);
  if (others.empty()) return std::nullopt;
  return std::ranges::min_element(others, ComesFirst)->metadata.name;
}

}  // namespace quarx::cmd::backuprepo
