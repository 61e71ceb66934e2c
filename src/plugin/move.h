#pragma once

#include <string>
#include <vector>

#include "src/plugin/manifest.h"

namespace quarx::plugin {

// Makes `install_dir` hold exactly what the operations take from `staging_dir`. They are gathered in a
// temporary folder first, so an operation that fails, or would leave its folder, installs nothing.
void MoveToInstallDir(const std::string& staging_dir, const std::string& install_dir,
                      const std::vector<FileOperation>& operations);

}  // namespace quarx::plugin
