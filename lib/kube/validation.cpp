/*
 * Checks names and labels against Kubernetes' rules and collects a sentence for each rule broken.
 * The public checks cut the text into pieces where needed and hand them to Check, which tests
 * length and form separately, so one text can earn both complaints. The form is tested by small
 * predicates built on IsWord rather than by the regular expressions that the messages quote, so a
 * change to one must be matched in the other.
 */
#include "lib/kube/validation.h"

#include <algorithm>

#include <fmt/core.h>

namespace quarx::kube {
namespace {

constexpr size_t kMaxLabelLength = 63;
constexpr size_t kMaxSubdomainLength = 253;

constexpr std::string_view kBadSubdomain =
    "a lowercase RFC 1123 subdomain must consist of lower case alphanumeric characters, '-' or '.', and must "
    "start and end with an alphanumeric character (e.g. 'example.com', regex used for validation is "
    R"('[a-z0-9]([-a-z0-9]*[a-z0-9])?(\.[a-z0-9]([-a-z0-9]*[a-z0-9])?)*'))";
// Starts without a subject because it is also set into the middle of the sentence in
// CheckQualifiedName.
constexpr std::string_view kBadName =
    "must consist of alphanumeric characters, '-', '_' or '.', and must start and end with an alphanumeric "
    "character (e.g. 'MyName',  or 'my.name',  or '123-abc', regex used for validation is "
    "'([A-Za-z0-9][-A-Za-z0-9_.]*)?[A-Za-z0-9]')";
constexpr std::string_view kBadLabelValue =
    "a valid label must be an empty string or consist of alphanumeric characters, '-', '_' or '.', and must "
    "start and end with an alphanumeric character (e.g. 'MyValue',  or 'my_value',  or '12345', regex used "
    "for validation is '(([A-Za-z0-9][-A-Za-z0-9_.]*)?[A-Za-z0-9])?')";

// Letters and digits, with any of `inner` between them.
bool IsWord(std::string_view text, std::string_view inner) {
  // The test for emptiness must come first, as front() and back() need a character. In a text of
  // one character both are the same, so "a" passes and "-" fails.
  return !text.empty() && IsAlnum(text.front()) && IsAlnum(text.back()) &&
         std::ranges::all_of(text,
                             [&](char c) { return IsAlnum(c) || inner.find(c) != std::string_view::npos; });
}

// IsWord lets capitals through, so they are ruled out here.
bool IsDnsLabel(std::string_view text) { return IsWord(text, "-") && std::ranges::none_of(text, IsUpper); }

bool IsName(std::string_view text) { return IsWord(text, "-_."); }

// An empty text breaks the rule too, since the predicates refuse it; callers that allow or word it
// otherwise must handle it beforehand.
Strings Check(std::string_view text, size_t max_length, bool (*is_valid)(std::string_view),
              std::string_view rule) {
  Strings problems;
  if (text.size() > max_length) {
    problems.push_back(fmt::format("must be no more than {} characters", max_length));
  }
  if (!is_valid(text)) problems.emplace_back(rule);
  return problems;
}

}  // namespace

Strings CheckDns1123Subdomain(std::string_view text) {
  const auto is_valid = [](std::string_view name) {
    // An empty piece is no label, so "a..b" fails. The length limit covers the whole name; single
    // labels have none here.
    return std::ranges::all_of(Split(name, "."), IsDnsLabel);
  };
  return Check(text, kMaxSubdomainLength, is_valid, kBadSubdomain);
}

Strings CheckQualifiedName(std::string_view text) {
  const Strings pieces = Split(text, "/");
  if (pieces.size() > 2) {
    return {fmt::format(
        "a qualified name {} with an optional DNS subdomain prefix and '/' (e.g. 'example.com/MyName')",
        kBadName)};
  }
  Strings problems;
  const auto report = [&](std::string_view part, const Strings& found) {
    for (const std::string& problem : found) problems.push_back(fmt::format("{} part {}", part, problem));
  };
  const Strings missing = {"must be non-empty"};
  if (pieces.size() == 2) {
    // An empty prefix, as in "/name", gets this one complaint in place of the subdomain rule.
    report("prefix", pieces.front().empty() ? missing : CheckDns1123Subdomain(pieces.front()));
  }
  // Not an alternative to the next check: an empty name, as in "example.com/", is reported twice,
  // as missing and as breaking the rule.
  if (pieces.back().empty()) report("name", missing);
  report("name", Check(pieces.back(), kMaxLabelLength, IsName, kBadName));
  return problems;
}

// An empty value is valid, but IsName would refuse it, so it never reaches Check.
Strings CheckLabelValue(std::string_view text) {
  return text.empty() ? Strings() : Check(text, kMaxLabelLength, IsName, kBadLabelValue);
}

}  // namespace quarx::kube
