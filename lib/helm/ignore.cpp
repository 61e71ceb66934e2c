/*
 * Parses ignore patterns into rules and tests paths against them; one rule that applies is enough,
 * so their order does not matter.
 */
#include "lib/helm/ignore.h"

#include <algorithm>

#include <fnmatch.h>

#include "lib/base/error.h"
#include "lib/base/strings.h"

namespace quarx::helm {

IgnoreRules::IgnoreRules(std::string_view text) {
  for (const std::string& line : SplitLines(text)) Add(Trim(line));
  Add("templates/.?*");
}

void IgnoreRules::Add(std::string_view line) {
  if (line.empty() || line.starts_with('#')) return;
  if (Contains(line, "**")) throw Error("double-star (**) syntax is not supported");
  // A leading slash still counts for whole_path, a trailing one does not: "/docs" is matched
  // against the path, "docs/" against the name.
  const std::string_view pattern = TrimSuffix(TrimPrefix(line, "!"), "/");
  rules_.push_back({.pattern = std::string(TrimPrefix(pattern, "/")),
                    .negated = line.starts_with('!'),
                    .folders_only = line.ends_with('/'),
                    .whole_path = Contains(pattern, "/")});
}

bool IgnoreRules::Ignores(const std::string& path, Kind kind) const {
  const std::string name = path.substr(path.rfind('/') + 1);
  return std::ranges::any_of(rules_, [&](const Rule& rule) {
    const bool matches =
        (kind == Kind::kFolder || !rule.folders_only) &&
        fnmatch(rule.pattern.c_str(), (rule.whole_path ? path : name).c_str(), FNM_PATHNAME) == 0;
    // A negated rule ignores what it does not match: "!*.yaml" ignores README.md.
    return matches != rule.negated;
  });
}

}  // namespace quarx::helm
