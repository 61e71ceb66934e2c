// Semantic versions and ranges of them, read and compared as Helm does.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarx {

class SemVer {
 public:
  // An optional "v", one to three numbers, an optional "-pre.release" and an optional "+metadata". Missing
  // numbers are 0. Parse throws "Invalid Semantic Version".
  static SemVer Parse(std::string_view text);
  static std::optional<SemVer> TryParse(std::string_view text);

  // The same with any count of numbers, as in 1.2.3.4. Throws "Malformed version: <text>".
  static SemVer ParseLenient(std::string_view text);

  // An optional "v" and exactly three numbers, none with a leading zero. The errors are those of Kubernetes.
  static SemVer ParseStrict(std::string_view text);

  SemVer() = default;
  SemVer(uint64_t major, uint64_t minor, uint64_t patch, std::string prerelease = {});

  uint64_t major() const { return numbers_[0]; }
  uint64_t minor() const { return numbers_[1]; }
  uint64_t patch() const { return numbers_[2]; }
  // At least three.
  const std::vector<uint64_t>& numbers() const { return numbers_; }
  const std::string& prerelease() const { return prerelease_; }
  const std::string& metadata() const { return metadata_; }
  // The text that was parsed.
  const std::string& original() const { return original_; }

  // Without "v" and with at least three numbers: "1.2.0-rc.1+abc".
  std::string String() const;

  // A pre-release comes before its release; metadata does not count.
  std::weak_ordering operator<=>(const SemVer& other) const;
  bool operator==(const SemVer& other) const { return (*this <=> other) == 0; }

 private:
  // Reads the form of ParseLenient, but gives only the numbers that are written.
  static std::optional<SemVer> Scan(std::string_view text);
  SemVer Padded() &&;

  std::vector<uint64_t> numbers_{0, 0, 0};
  std::string prerelease_;
  std::string metadata_;
  std::string original_;
};

// A range such as ">= 1.2, < 3.0.0-0 || ^4.x" or "1.2 - 1.4.5". Comparisons that stand together must all
// hold;
// "||" separates alternatives. A pre-release only satisfies a comparison that names a pre-release itself.
class VersionConstraint {
 public:
  // Throws "improper constraint: <text>".
  static VersionConstraint Parse(std::string_view text);
  static std::optional<VersionConstraint> TryParse(std::string_view text);

  bool Admits(const SemVer& version) const;

 private:
  enum class Operator { kEqual, kNotEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual, kTilde, kCaret };

  struct Comparison {
    Operator op;
    SemVer bound;
    // How many numbers the bound fixes: 2 for "1.2" and "1.2.x", 0 for "*".
    size_t fixed;

    // Takes one comparison from the start of `text`.
    static std::optional<Comparison> Consume(std::string_view& text);
    bool Admits(const SemVer& version) const;
  };

  static std::optional<std::vector<Comparison>> ParseAlternative(std::string_view text);

  std::vector<std::vector<Comparison>> alternatives_;
};

}  // namespace quarx
