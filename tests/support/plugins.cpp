/*
 * Builds in memory the two parts of a kubectl plug-in: an archive with an executable shell script,
 * and a manifest that names its address and SHA-256 digest.
 */
#include "tests/support/plugins.h"

#include <fmt/core.h>

#include "lib/base/encoding.h"
#include "tests/support/archives.h"

namespace quarx {

std::string PluginArchive(std::string_view greeting) {
  return MakeTarGz({{"run", fmt::format("#!/bin/sh\necho {} \"$@\"\n", greeting), '0', 0755}});
}

std::string PluginManifest(std::string_view name, std::string_view version, std::string_view url,
                           std::string_view archive, std::string_view placement) {
  // The digest is computed from `archive`, so these must be the exact bytes that `url` serves.
  // Doubled braces come out single.
  return fmt::format(R"(apiVersion: krew.googlecontainertools.github.com/v1alpha2
kind: Plugin
metadata: {{name: '{}'}}
spec:
  version: {}
  shortDescription: Says hello
  platforms:
  - {{uri: '{}', sha256: '{}', selector: {{matchExpressions: [{{key: os, operator: Exists}}]}}, {}}}
)",
                     name, version, url, Sha256Hex(archive), placement);
}

}  // namespace quarx
