#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quarx::helm {

// The rules of a .helmignore file. Hidden files directly in templates/ are always ignored.
class IgnoreRules {
 public:
  enum class Kind { kFile, kFolder };

  explicit IgnoreRules(std::string_view text);

  // `path` leads from the chart's folder.
  bool Ignores(const std::string& path, Kind kind) const;

 private:
  struct Rule {
    std::string pattern;
    // "!pattern" ignores everything that does not match; it brings nothing back, as it would in git.
    bool negated = false;
    bool folders_only = false;
    // Otherwise the pattern is held against the last element of the path.
    bool whole_path = false;
  };

  void Add(std::string_view line);

  std::vector<Rule> rules_;
};

}  // namespace quarx::helm
