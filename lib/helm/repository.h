// The file that names the user's chart repositories. It is shared with their own helm.
#pragma once

#include <string>
#include <vector>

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

  // Makes the folder if need be. A file that exists keeps its permissions, for it may hold passwords.
  void Save(const std::string& path) const;

  static data::FieldTable Fields();
};

}  // namespace quarx::helm
