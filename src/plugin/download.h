#pragma once

#include <string>

namespace quarx::plugin {

// Unpacks a zip or tar.gz archive into `folder`. It is held in memory, and nothing of it reaches the disk
// unless its digest is `sha256`. With an `override_file`, that is read instead of `uri`.
void DownloadAndExtract(const std::string& folder, const std::string& uri, const std::string& sha256,
                        const std::string& override_file = "");

}  // namespace quarx::plugin
