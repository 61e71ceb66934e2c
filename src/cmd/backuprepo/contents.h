// What a repository holds.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "lib/kube/client.h"

namespace quarx::cmd::backuprepo {

struct Contents {
  // In any phase and any namespace.
  size_t backups = 0;
  // Of the completed ones, such as "1.6 GB".
  std::string size;
  // Why the size of a completed backup could not be read, for each that it leaves out.
  Strings unread;

  // A warning for each that is unread.
  void WarnOfUnread(std::ostream& err) const;
};

Contents CountBackupNumsAndSize(const kube::Client& client, std::string_view repo);

}  // namespace quarx::cmd::backuprepo
