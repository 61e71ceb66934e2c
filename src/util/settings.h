// The configuration store. A key's value is, by precedence: what Set gave it, the variable QUARX_<KEY>, the
// configuration file's entry, its default. Keys are case-insensitive.
#pragma once

#include <shared_mutex>
#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::util {

inline constexpr char kHelmRepoUrlKey[] = "HELM_REPO_URL";
inline constexpr char kImageRegistryKey[] = "IMAGE_REGISTRY";
inline constexpr char kKubeProviderKey[] = "KUBE_PROVIDER";
inline constexpr char kDefaultStorageClassKey[] = "DEFAULT_STORAGE_CLASS";
inline constexpr char kDisableAutoTransferKey[] = "DISABLE_AUTO_TRANSFER";

// Safe to use from several threads.
class Settings {
 public:
  // Reads the first configuration file in these folders. One that is unreadable or malformed is ignored.
  explicit Settings(const Strings& folders);

  void Set(std::string_view key, Value value);
  void SetDefault(std::string_view key, Value value);

  // Null when the key has no value.
  Value Get(std::string_view key) const;
  std::string GetString(std::string_view key) const;
  bool GetBool(std::string_view key) const;

  // The file that was read, or the empty text.
  const std::string& ConfigFileUsed() const { return file_used_; }

 private:
  Value Lookup(const std::string& lower_key) const;

  mutable std::shared_mutex mutex_;
  Object overrides_;
  Object file_;
  Object defaults_;
  std::string file_used_;
};

// The program's store, loaded on first use from /etc/quarx or ~/.quarx.
Settings& settings();

}  // namespace quarx::util
