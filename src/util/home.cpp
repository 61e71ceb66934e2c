/*
 * Works out the program's folders from the environment, with a default where a variable is empty,
 * and creates those that are missing. The log folder and the default add-on folder lie in the home
 * folder, so asking for them creates that too. The kubeconfig paths are only put together.
 */
#include "src/util/home.h"

#include <cerrno>

#include <unistd.h>

#include "lib/base/process.h"

namespace quarx::util {
namespace {

// Whatever is wrong with a path that exists is for its first user to report.
std::string Ensure(std::string path, std::string_view what) {
  try {
    if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) MakeDirectories(path, 0750);
  } catch (const Error& error) {
    throw error.Wrap("error when create {} directory", what);
  }
  return path;
}

}  // namespace

std::string GetCliHomeDir() {
  const std::string chosen = GetEnv("QUARX_HOME");
  return Ensure(chosen.empty() ? JoinPath(UserHome(), ".quarx") : chosen, "quarx home");
}

std::string GetCliLogDir() { return Ensure(JoinPath(GetCliHomeDir(), "logs"), "quarx log"); }

std::string GetCliAddonDir() {
  const std::string chosen = GetEnv("QUARX_ADDON_INDEX_DIR");
  return Ensure(chosen.empty() ? JoinPath(GetCliHomeDir(), "addon/index") : chosen, "addon index");
}

std::string GetKubeconfigDir() { return JoinPath(GetEnv("HOME"), ".kube"); }

std::string ConfigPath(std::string_view name) {
  return name.empty() ? "" : JoinPath(GetKubeconfigDir(), name);
}

void AddDirToPath(std::string_view folder) {
  if (folder.empty()) throw Error("can't put empty dir into PATH");
  // An empty PATH gets no colon, since an empty entry would stand for the current folder.
  const std::string rest(Trim(GetEnv("PATH")));
  SetEnv("PATH", fmt::format("{}{}{}", Trim(folder), rest.empty() ? "" : ":", rest));
}

}  // namespace quarx::util
