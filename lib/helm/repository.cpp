/*
 * Loads, locks and saves the YAML file of chart repositories through the field tables below. A
 * change calls Lock, then Load, then Save, and keeps the returned lock until Save is done.
 */
#include "lib/helm/repository.h"

#include "lib/data/record_fields.h"
#include "lib/data/yaml.h"
#include "lib/helm/lenient.h"

namespace quarx::helm {

FIELDS(Repository, ALWAYS(name), ALWAYS(url), ALWAYS(username), ALWAYS(password), ALWAYS(certFile),
       ALWAYS(keyFile), ALWAYS(caFile), ALWAYS(insecure_skip_tls_verify), ALWAYS(pass_credentials_all),
       OTHER_KEYS(other_keys))

FIELDS(RepositoryFile, ALWAYS(apiVersion), ALWAYS(generated), ALWAYS(repositories), OTHER_KEYS(other_keys))

RepositoryFile RepositoryFile::Load(const std::string& path) {
  if (!FileExists(path)) return {};
  const std::string text = ReadFile(path);
  // Puts the path in front of a parse or decode error.
  return WithContext(fmt::format("couldn't load repositories file ({})", path),
                     [&] { return DecodeLeniently<RepositoryFile>(data::ParseYaml(text)); });
}

quarx::File RepositoryFile::Lock(const std::string& path) {
  std::string lock = path;
  const std::string name = BaseName(path);
  // Only the base name is searched, so a dot in a folder's name doesn't count:
  // "/a.b/repositories.yaml" gives "/a.b/repositories.lock". A path that is nothing but ".yaml"
  // stays whole and gives ".yaml.lock".
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && name.size() - dot < path.size()) {
    lock.resize(path.size() - (name.size() - dot));
  }
  MakeDirectories(DirName(path));
  return LockFile(lock + ".lock");
}

void RepositoryFile::Save(const std::string& path) const {
  MakeDirectories(DirName(path));
  WriteFileAtomically(path, data::ToYaml(data::Encode(*this)), kPrivateFile);
}

}  // namespace quarx::helm
