// What the collectors hand to the analyzers: files by relative path, which never reach the disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/data/record.h"

namespace quarx::preflight {

inline constexpr char kClusterVersionFile[] = "cluster-info/cluster_version.json";

// The names of the lists in the folder "cluster-resources".
inline constexpr char kNodeList[] = "nodes";
inline constexpr char kStorageClassList[] = "storage-classes";
inline constexpr char kDefinitionList[] = "custom-resource-definitions";
std::string DeploymentList(std::string_view ns);

class CollectedFiles {
 public:
  // A later file replaces an earlier one of the same path.
  void Put(std::string path, std::string content);
  void PutJson(std::string path, const Value& document);
  void PutAll(CollectedFiles more);

  // Throws "file <path> was not collected".
  const std::string& Read(std::string_view path) const;

  // A list is the file "<name>.json". When it could not be had, that is empty and "<name>-errors.json" tells
  // why.
  void PutList(std::string_view name, Array items);
  void PutListError(std::string_view name, const Error& error);
  std::optional<std::string> ListError(std::string_view name) const;

  // Throws the error of a list that could not be had.
  template <data::Record T>
  std::vector<T> ReadList(std::string_view name) const {
    return data::DecodeEach<T>(ReadItems(name));
  }

 private:
  Array ReadItems(std::string_view name) const;

  StringMap files_;
};

}  // namespace quarx::preflight
