// Makes archives, also such as no honest tool would.
#pragma once

#include <string>
#include <vector>

namespace quarx {

struct ArchiveEntry {
  std::string name;
  // Of a link, its target.
  std::string content = {};
  // tar's flag: '0' a file, '1' a hard link, '2' a symbolic link, '5' a folder.
  char type = '0';
  unsigned permissions = 0644;
};

std::string MakeTarGz(const std::vector<ArchiveEntry>& entries);
std::string MakeZip(const std::vector<ArchiveEntry>& entries);

}  // namespace quarx
