#pragma once

#include "lib/base/format.h"
#include "tests/support/file_server.h"
#include "tests/support/git_repository.h"
#include "tests/support/plugins.h"
#include "tests/support/program.h"

namespace quarx {

// Both default indexes are clones of `index`, which the first command makes.
class PluginTest : public ProgramTest {
 protected:
  PluginTest() {
    env["QUARX_INDEX_REPO_URL"] = index.url();
    env["QUARX_KREW_INDEX_URL"] = index.url();
  }

  // Serves the archive, and gives the manifest that points at it.
  std::string Offer(const std::string& name, const std::string& version, const std::string& archive,
                    std::string_view placement = "bin: run") {
    const std::string path = fmt::format("/{}/{}", name, version);
    server.Serve(path, archive);
    return PluginManifest(name, version, server.Url(path), archive, placement);
  }

  // The plug-in prints its name and version.
  void Publish(const std::string& name, const std::string& version) {
    index.Commit({{"plugins/" + name + ".yaml", Offer(name, version, PluginArchive(name + " " + version))}});
  }

  std::string PluginHome(std::string_view path) const { return HomePath(JoinPath(".quarx/plugins", path)); }
  Strings Entries(std::string_view folder) const { return ListDirectory(PluginHome(folder)); }

  GitRepository index;
  FileServer server;
};

}  // namespace quarx
