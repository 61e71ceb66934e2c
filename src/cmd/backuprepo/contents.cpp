#include "src/cmd/backuprepo/contents.h"

#include <algorithm>
#include <limits>

#include "lib/base/byte_size.h"
#include "src/apis/dataprotection/v1alpha1/backup.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"

namespace quarx::cmd::backuprepo {
namespace {

// A backup that only takes snapshots may complete without a size. One whose size cannot be read adds
// nothing, and is named among the unread.
uint64_t StoredBytes(const Value& backup, Strings& unread) {
  const bool completed =
      data::GetString(backup, {"status", "phase"}) == quarx::dataprotection::v1alpha1::kBackupPhaseCompleted;
  const std::string size = data::GetString(backup, {"status", "totalSize"});
  if (!completed || size.empty()) return 0;
  try {
    return ParseByteSize(size);
  } catch (const Error& error) {
    unread.push_back(fmt::format("failed to parse the {} of totalSize, {}, {}",
                                 data::GetString(backup, {"metadata", "name"}), size, error));
    return 0;
  }
}

}  // namespace

void Contents::WarnOfUnread(std::ostream& err) const {
  for (const std::string& problem : unread) printer::Warning(err, "{}\n", problem);
}

Contents CountBackupNumsAndSize(const kube::Client& client, std::string_view repo) {
  const std::string selector = fmt::format("{}={}", types::kBackupRepoNameLabel, repo);
  Contents contents;
  uint64_t bytes = 0;
  client.ListPages(types::kBackups, "", {.label_selector = selector}, [&](const Array& backups) {
    contents.backups += backups.size();
    for (const Value& backup : backups) {
      bytes += std::min(StoredBytes(backup, contents.unread), std::numeric_limits<uint64_t>::max() - bytes);
    }
  });
  contents.size = FormatByteSize(bytes);
  return contents;
}

}  // namespace quarx::cmd::backuprepo
