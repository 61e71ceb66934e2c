#include "src/assets/assets.h"

#include "lib/base/error.h"

namespace quarx::assets {

std::string_view Read(std::string_view path) {
  for (const File& file : AllFiles()) {
    if (file.path == path) return file.content;
  }
  throw Error("open {}: file does not exist", path);
}

std::vector<File> FilesBelow(std::string_view folder) {
  const std::string prefix = std::string(folder) + "/";
  std::vector<File> files;
  for (const File& file : AllFiles()) {
    if (file.path.starts_with(prefix)) files.push_back({file.path.substr(prefix.size()), file.content});
  }
  return files;
}

}  // namespace quarx::assets
