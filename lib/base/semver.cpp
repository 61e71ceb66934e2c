#include "lib/base/semver.h"

#include <algorithm>

#include <fmt/format.h>

#include "lib/base/error.h"
#include "lib/base/format.h"
#include "lib/base/strings.h"

namespace quarx {
namespace {

constexpr size_t kNumbers = 3;

bool IsNumeric(std::string_view text) { return !text.empty() && std::ranges::all_of(text, IsDigit); }
bool IsZeroPrefixed(std::string_view text) { return text.size() > 1 && text[0] == '0' && IsNumeric(text); }

bool AreIdentifiers(std::string_view text) {
  return std::ranges::all_of(Split(text, "."), [](const std::string& identifier) {
    return !identifier.empty() &&
           std::ranges::all_of(identifier, [](char c) { return IsAlnum(c) || c == '-'; });
  });
}

// Removes the separator and what follows it from `text`, and gives what followed.
std::optional<std::string_view> CutSuffix(std::string_view& text, std::string_view separator) {
  const auto parts = Cut(text, separator);
  if (!parts) return std::nullopt;
  text = parts->first;
  return parts->second;
}

// Numbers come before words.
std::weak_ordering CompareIdentifiers(const std::string& a, const std::string& b) {
  const auto first = IsNumeric(a) ? ParseUint(a) : std::nullopt;
  const auto second = IsNumeric(b) ? ParseUint(b) : std::nullopt;
  if (first && second) return *first <=> *second;
  if (first || second) return second.has_value() <=> first.has_value();
  return a <=> b;
}

// Compares the first `count` numbers only.
std::strong_ordering CompareNumbers(const SemVer& a, const SemVer& b, size_t count) {
  const auto number = [](const SemVer& version, size_t index) {
    return index < version.numbers().size() ? version.numbers()[index] : 0;
  };
  for (size_t i = 0; i < count; ++i) {
    if (const auto order = number(a, i) <=> number(b, i); order != 0) return order;
  }
  return std::strong_ordering::equal;
}

// "~1.2" allows later patches, "~1" later minor versions, and "~0.0.0" everything.
bool TildeAdmits(const SemVer& bound, size_t fixed, const SemVer& version) {
  const bool all_zero = CompareNumbers(bound, SemVer(), kNumbers) == 0;
  if (fixed == 0 || (fixed == kNumbers && all_zero)) return version >= bound;
  return version >= bound && CompareNumbers(version, bound, std::min<size_t>(fixed, 2)) == 0;
}

// "^" allows whatever keeps the first number that is not 0.
bool CaretAdmits(const SemVer& bound, size_t fixed, const SemVer& version) {
  size_t kept = kNumbers;
  if (bound.major() > 0 || fixed == 1) {
    kept = 1;
  } else if (bound.minor() > 0 || fixed == 2) {
    kept = 2;
  }
  return version >= bound && CompareNumbers(version, bound, kept) == 0;
}

}  // namespace

SemVer::SemVer(uint64_t major, uint64_t minor, uint64_t patch, std::string prerelease)
    : numbers_{major, minor, patch}, prerelease_(std::move(prerelease)), original_(String()) {}

std::optional<SemVer> SemVer::Scan(std::string_view text) {
  SemVer version;
  version.original_ = text;
  const auto metadata = CutSuffix(text, "+");
  const auto prerelease = CutSuffix(text, "-");
  if ((metadata && !AreIdentifiers(*metadata)) || (prerelease && !AreIdentifiers(*prerelease))) {
    return std::nullopt;
  }
  version.metadata_ = metadata.value_or("");
  version.prerelease_ = prerelease.value_or("");
  version.numbers_.clear();
  for (const std::string& digits : Split(TrimPrefix(text, "v"), ".")) {
    const auto number = IsNumeric(digits) ? ParseUint(digits) : std::nullopt;
    if (!number) return std::nullopt;
    version.numbers_.push_back(*number);
  }
  return version;
}

SemVer SemVer::Padded() && {
  numbers_.resize(std::max(numbers_.size(), kNumbers));
  return std::move(*this);
}

std::optional<SemVer> SemVer::TryParse(std::string_view text) {
  auto version = Scan(text);
  if (!version || version->numbers_.size() > kNumbers) return std::nullopt;
  if (std::ranges::any_of(Split(version->prerelease_, "."), IsZeroPrefixed)) return std::nullopt;
  return std::move(*version).Padded();
}

SemVer SemVer::Parse(std::string_view text) {
  auto version = TryParse(text);
  if (!version) throw Error("Invalid Semantic Version");
  return std::move(*version);
}

SemVer SemVer::ParseLenient(std::string_view text) {
  auto version = Scan(text);
  if (!version) throw Error("Malformed version: {}", text);
  return std::move(*version).Padded();
}

SemVer SemVer::ParseStrict(std::string_view text) {
  const std::string_view body = TrimPrefix(Trim(text), "v");
  const std::string_view dotted = TrimRight(body.substr(0, body.find_first_not_of("0123456789.")), ".");
  const Strings components = Split(dotted, ".");
  if (!std::ranges::all_of(components, IsNumeric)) throw Error("could not parse {} as version", Quote(text));
  if (components.size() != kNumbers) throw Error("illegal version string {}", Quote(text));
  for (const std::string& component : components) {
    if (IsZeroPrefixed(component)) {
      throw Error("illegal zero-prefixed version component {} in {}", Quote(component), Quote(text));
    }
    if (!ParseUint(component)) {
      throw Error("illegal non-numeric version component {} in {}: value out of range", Quote(component),
                  Quote(text));
    }
  }
  auto version = Scan(Trim(text));
  if (!version) {
    throw Error("could not parse pre-release/metadata ({}) in version {}", body.substr(dotted.size()),
                Quote(text));
  }
  for (const std::string& identifier : Split(version->prerelease_, ".")) {
    if (IsZeroPrefixed(identifier)) {
      throw Error("illegal zero-prefixed version component {} in {}", Quote(identifier), Quote(text));
    }
  }
  return std::move(*version);
}

std::string SemVer::String() const {
  return fmt::format("{}{}{}{}{}", fmt::join(numbers_, "."), prerelease_.empty() ? "" : "-", prerelease_,
                     metadata_.empty() ? "" : "+", metadata_);
}

std::weak_ordering SemVer::operator<=>(const SemVer& other) const {
  const auto order = CompareNumbers(*this, other, std::max(numbers_.size(), other.numbers_.size()));
  if (order != 0) return order;
  if (prerelease_.empty() || other.prerelease_.empty()) {
    return prerelease_.empty() <=> other.prerelease_.empty();
  }
  const Strings mine = Split(prerelease_, ".");
  const Strings theirs = Split(other.prerelease_, ".");
  return std::lexicographical_compare_three_way(mine.begin(), mine.end(), theirs.begin(), theirs.end(),
                                                CompareIdentifiers);
}

std::optional<VersionConstraint::Comparison> VersionConstraint::Comparison::Consume(std::string_view& text) {
  // Longer spellings stand before those that they begin with; the last one matches any text.
  static constexpr std::pair<std::string_view, Operator> kOperators[] = {
      {">=", Operator::kGreaterOrEqual}, {"=>", Operator::kGreaterOrEqual},
      {"<=", Operator::kLessOrEqual},    {"=<", Operator::kLessOrEqual},
      {"!=", Operator::kNotEqual},       {"~>", Operator::kTilde},
      {">", Operator::kGreater},         {"<", Operator::kLess},
      {"~", Operator::kTilde},           {"^", Operator::kCaret},
      {"=", Operator::kEqual},           {"", Operator::kEqual},
  };
  const auto* spelling =
      std::ranges::find_if(kOperators, [&](const auto& entry) { return text.starts_with(entry.first); });
  text = TrimLeft(text.substr(spelling->first.size()));
  const std::string_view word = text.substr(0, text.find_first_of(", \t\n\r"));
  text.remove_prefix(word.size());

  const std::string_view dotted = word.substr(0, word.find_first_of("-+"));
  Strings numbers = Split(TrimPrefix(dotted, "v"), ".");
  if (numbers.size() > kNumbers) return std::nullopt;
  const auto is_wildcard = [](const std::string& number) {
    return number == "x" || number == "X" || number == "*";
  };
  if (!std::ranges::all_of(numbers,
                           [&](const auto& number) { return IsNumeric(number) || is_wildcard(number); })) {
    return std::nullopt;
  }
  numbers.erase(std::ranges::find_if(numbers, is_wildcard), numbers.end());
  const size_t fixed = numbers.size();
  numbers.resize(kNumbers, "0");
  auto bound = SemVer::TryParse(Join(numbers, ".").append(word.substr(dotted.size())));
  if (!bound) return std::nullopt;
  return Comparison{spelling->second, std::move(*bound), fixed};
}

bool VersionConstraint::Comparison::Admits(const SemVer& version) const {
  const bool exact = fixed == kNumbers;
  const bool stray_prerelease = !version.prerelease().empty() && bound.prerelease().empty();
  if (stray_prerelease && !(op == Operator::kNotEqual && exact)) return false;
  // Against "1.2.x", every 1.2 version is equal; "*" fixes nothing, so it stands for 0.0.0.
  const std::weak_ordering order =
      exact || fixed == 0 ? version <=> bound : CompareNumbers(version, bound, fixed);
  switch (op) {
    case Operator::kEqual: return exact ? order == 0 : TildeAdmits(bound, fixed, version);
    case Operator::kNotEqual: return order != 0 || (fixed == 2 && version.prerelease() != bound.prerelease());
    case Operator::kLess: return version < bound;
    case Operator::kLessOrEqual: return fixed == 0 ? CompareNumbers(version, bound, 2) <= 0 : order <= 0;
    case Operator::kGreater: return order > 0;
    case Operator::kGreaterOrEqual: return version >= bound;
    case Operator::kTilde: return TildeAdmits(bound, fixed, version);
    case Operator::kCaret: return CaretAdmits(bound, fixed, version);
  }
  return false;
}

std::optional<std::vector<VersionConstraint::Comparison>> VersionConstraint::ParseAlternative(
    std::string_view text) {
  std::vector<Comparison> comparisons;
  bool ends_range = false;
  text = Trim(text);
  do {
    auto comparison = Comparison::Consume(text);
    if (!comparison) return std::nullopt;
    text = TrimLeft(text);
    const bool begins_range = text.starts_with("- ");
    if (begins_range || ends_range) {
      if (comparison->op != Operator::kEqual || (begins_range && ends_range)) return std::nullopt;
      comparison->op = begins_range ? Operator::kGreaterOrEqual : Operator::kLessOrEqual;
    }
    ends_range = begins_range;
    comparisons.push_back(std::move(*comparison));
    if (text == ",") return std::nullopt;
    if (begins_range || text.starts_with(',')) text = TrimLeft(text.substr(1));
  } while (!text.empty());
  return comparisons;
}

std::optional<VersionConstraint> VersionConstraint::TryParse(std::string_view text) {
  VersionConstraint constraint;
  for (const std::string& alternative : Split(text, "||")) {
    auto comparisons = ParseAlternative(alternative);
    if (!comparisons) return std::nullopt;
    constraint.alternatives_.push_back(std::move(*comparisons));
  }
  return constraint;
}

VersionConstraint VersionConstraint::Parse(std::string_view text) {
  auto constraint = TryParse(text);
  if (!constraint) throw Error("improper constraint: {}", text);
  return std::move(*constraint);
}

bool VersionConstraint::Admits(const SemVer& version) const {
  return std::ranges::any_of(alternatives_, [&](const auto& comparisons) {
    return std::ranges::all_of(comparisons,
                               [&](const Comparison& comparison) { return comparison.Admits(version); });
  });
}

}  // namespace quarx
