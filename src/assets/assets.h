// The files of the folder assets/, which the build compiles into the program.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace quarx::assets {

struct File {
  std::string_view path;
  std::string_view content;
};

// Sorted by path. Paths are relative to assets/, such as "template/opsrequest_template.cue".
std::span<const File> AllFiles();

// Throws when there is no such file.
std::string_view Read(std::string_view path);

// The files below `folder` at any depth, with paths relative to it.
std::vector<File> FilesBelow(std::string_view folder);

}  // namespace quarx::assets
