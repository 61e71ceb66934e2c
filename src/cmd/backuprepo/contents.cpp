#include "src/cmd/backuprepo/contents.h"

#include <algorithm>
#include <limits>

#include "lib/base/byte_size.h"
#include "src/apis/dataprotection/v1alpha1/backup.h"
#include "src/types/labels.h"

namespace quarx::cmd::backuprepo {
namespace {

// A backup that only takes snapshots may complete without a size.
uint64_t StoredBytes(const Value& backup) {
  const bool completed =
      data::GetString(backup, {"status", "phase"}) == quarx::dataprotection::v1alpha1::kBackupPhaseCompleted;
  const std::string size = data::GetString(backup, {"status", "totalSize"});
  if (!completed || size.empty()) return 0;
  try {
    return ParseByteSize(size);
  } catch (const Error& error) {
    throw Error("failed to parse the {} of totalSize, {}, {}", data::GetString(backup, {"metadata", "name"}),
                size, error);
  }
}

}  // namespace

Contents CountBackupNumsAndSize(const kube::Client& client, std::string_view repo) {
  const std::string selector = fmt::format("{}={}", types::kBackupRepoNameLabel, repo);
  size_t count = 0;
  uint64_t bytes = 0;
  client.ListPages(types::kBackups, "", {.label_selector = selector}, [&](const Array& backups) {
    count += backups.size();
    for (const Value& backup : backups) {
      bytes += std::min(StoredBytes(backup), std::numeric_limits<uint64_t>::max() - bytes);
    }
  });
  return {count, FormatByteSize(bytes)};
}

}  // namespace quarx::cmd::backuprepo
