// The file that names the user's chart repositories. It is shared with their own helm.
#pragma once

#include <string>
#include <vector>

#include "lib/base/files.h"
#include "lib/data/record.h"

namespace quarx::helm {

struct Repository {
  std::string name;
  std::string url;
  std::string username;
  std::string password;
  std::string certFile;
  std::string keyFile;
  std::string caFile;
  bool insecure_skip_tls_verify = false;
  // Sends the password also to the other hosts that the index names.
  bool pass_credentials_all = false;
  Object other_keys;

  bool operator==(const Repository&) const = default;
  static data::FieldTable Fields();
};

struct RepositoryFile {
  std::string apiVersion;
  std::string generated = "0001-01-01T00:00:00Z";
  std::vector<Repository> repositories;
  Object other_keys;

  // A file that does not exist names no repository.
  static RepositoryFile Load(const std::string& path);

  // Helm's lock for a change of the file: the file's name with ".lock" in place of its extension, beside it.
  // It is taken before the file is read and held until it has been saved, so that nobody's change is lost;
  // readers need none. Makes the folder if need be, and gives up after 30 seconds, as helm does.
  [[nodiscard]] static quarx::File Lock(const std::string& path);

  // Makes the folder if need be. The file may hold passwords: a new one is the owner's alone, as helm makes
  // it, and one that exists keeps its permissions.
  void Save(const std::string& path) const;

  static data::FieldTable Fields();
};

}  // namespace quarx::helm
