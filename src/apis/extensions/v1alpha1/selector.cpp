/*
 * Decides whether a selector matches a cluster, and renders selectors as text. MatchesFromConfig
 * picks the line that the key stands for, and MatchesLine applies the operator to that line and
 * the selector's values.
 */
#include "src/apis/extensions/v1alpha1/selector.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/regex.h"
#include "lib/data/record_fields.h"

namespace quarx::extensions::v1alpha1 {

FIELDS(SelectorRequirement, ALWAYS(key), ALWAYS(operator_), NOT_EMPTY(values))

bool SelectorRequirement::MatchesFromConfig(const SelectorConfig& config) const {
  if (!config.server_version) return false;
  const kube::ServerVersion& version = *config.server_version;
  // Major "1" and minor "27" give the line "1.27".
  if (key == kSelectorKeyKubeVersion) return MatchesLine(version.major + "." + version.minor);
  if (key == kSelectorKeyKubeGitVersion) return MatchesLine(version.gitVersion);
  // An unknown key is matched against an empty line, so the negative operators can still hold for
  // it.
  return MatchesLine(key == kSelectorKeyKubeProvider ? config.provider : "");
}

bool SelectorRequirement::MatchesLine(std::string_view line) const {
  const auto occurs = [line](std::string_view value) { return Contains(line, value); };
  const auto matches = [line](std::string_view value) {
    const std::optional<Regex> regex = Regex::TryCompile(value);
    // A failed compilation counts as no match, which lets DoesNotMatchRegex hold for that value.
    return regex && regex->Search(line);
  };
  // With no values at all, the two positive operators are false and the two negative ones true.
  if (operator_ == kOperatorContains) return std::ranges::any_of(values, occurs);
  if (operator_ == kOperatorDoesNotContain) return std::ranges::none_of(values, occurs);
  if (operator_ == kOperatorMatchRegex) return std::ranges::any_of(values, matches);
  if (operator_ == kOperatorDoesNotMatchRegex) return std::ranges::none_of(values, matches);
  return false;
}

std::string SelectorRequirement::String() const {
  return fmt::format("{{key={},op={},values={}}}", key, operator_, FormatList(values));
}

Strings BuildSelectorStrings(const std::vector<SelectorRequirement>& selectors) {
  Strings texts;
  for (const SelectorRequirement& selector : selectors) texts.push_back(selector.String());
  return texts;
}

}  // namespace quarx::extensions::v1alpha1
