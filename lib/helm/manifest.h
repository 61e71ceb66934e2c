// Rendered text as documents: splitting it, telling hooks from plain objects, and the order of both.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/data/value.h"

namespace quarx::helm {

// The documents between the "---" lines, trimmed, in their order. Blank ones are left out; one that holds
// only comments is not.
Strings SplitManifests(std::string_view text);

// One document.
struct Manifest {
  // The template that it came from: "app/templates/service.yaml".
  std::string path;
  std::string kind;
  std::string name;
  std::string text;
};

// A document with the annotation helm.sh/hook.
struct Hook {
  Manifest manifest;
  // "pre-install", "post-upgrade", "test", ...
  Strings events;
  int weight = 0;
  // "before-hook-creation", "hook-succeeded", "hook-failed".
  Strings delete_policies;
};

struct SortedManifests {
  std::vector<Manifest> objects;
  std::vector<Hook> hooks;
};

enum class ManifestOrder { kInstall, kUninstall };

// Splits the texts, given by path, and orders the documents by kind, then by path and position. A hook for an
// unknown event is dropped. Throws "YAML parse error on <path>: ...".
SortedManifests SortManifests(const StringMap& files, ManifestOrder order);

// "---\n# Source: <path>\n<text>\n".
void AppendDocument(std::string& out, std::string_view path, std::string_view text);

}  // namespace quarx::helm
