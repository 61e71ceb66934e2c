// Regular expressions in RE2 syntax, which match in linear time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace re2 {
class RE2;
}

namespace quarx {

class Regex {
 public:
  // The whole match, then each group, as views into the text. A group that took no part has null data.
  using Groups = std::vector<std::string_view>;

  // Throws when the pattern is malformed. Copies share the compiled form.
  explicit Regex(std::string_view pattern);
  static std::optional<Regex> TryCompile(std::string_view pattern);

  // Whether it matches somewhere in the text, and whether it matches all of it.
  bool Search(std::string_view text) const;
  bool FullMatch(std::string_view text) const;

  std::optional<Groups> Find(std::string_view text) const;
  // The matches that do not overlap. An empty one directly after another does not count.
  std::vector<Groups> FindAll(std::string_view text) const;

  // In `replacement`, $1, ${1} and ${name} stand for a group, and $$ for a dollar sign. Throws when the
  // replacements take the result beyond `max_size`.
  std::string ReplaceAll(std::string_view text, std::string_view replacement,
                         size_t max_size = SIZE_MAX) const;

 private:
  explicit Regex(std::shared_ptr<const re2::RE2> compiled) : compiled_(std::move(compiled)) {}

  std::optional<Groups> FindFrom(std::string_view text, size_t start) const;
  std::string Expand(std::string_view replacement, const Groups& groups) const;

  std::shared_ptr<const re2::RE2> compiled_;
};

// A pattern that matches just this text.
std::string QuoteMeta(std::string_view text);

}  // namespace quarx
