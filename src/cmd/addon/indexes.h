// Add-on indexes: git clones of repositories of Addon manifests, each a subfolder of util::GetCliAddonDir.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/cli/flags.h"
#include "src/cmd/addon/labels.h"

namespace quarx::cmd::addon {

inline constexpr char kDefaultIndexName[] = "dorvane";

// Clones the default index unless its folder exists.
void AddDefaultIndex(std::ostream& out);

// The add-ons of that name, or with the empty name all, in the .yaml files below the folder, in the order of
// their paths. Hidden folders and whatever is no manifest are passed over; it never throws for a file.
std::vector<Addon> ReadManifests(const std::string& folder, std::string_view name = {});

struct SearchResult {
  std::string index;
  Addon addon;
};

// ReadManifests for each index of the folder, which it only reads. Throws when a subfolder belongs to no
// clone.
std::vector<SearchResult> SearchAddon(std::string_view name, const std::string& folder);

// The same for quarx's own indexes, once those that were cut off are cloned again. One that cannot be is
// warned of on `err`, and the others are searched.
std::vector<SearchResult> SearchIndexes(std::string_view name, std::ostream& err);

// Offers the indexed add-ons that have the typed text anywhere in their names.
cli::Completions AddonNameCompletionFunc(const cli::CompletionRequest& request);

}  // namespace quarx::cmd::addon
