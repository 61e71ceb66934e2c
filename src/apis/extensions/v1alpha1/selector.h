// Selectors say on which Kubernetes clusters an add-on, or one set of its defaults, applies.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/kube/client.h"

namespace quarx::extensions::v1alpha1 {

inline constexpr char kSelectorKeyKubeVersion[] = "KubeVersion";
inline constexpr char kSelectorKeyKubeGitVersion[] = "KubeGitVersion";
inline constexpr char kSelectorKeyKubeProvider[] = "KubeProvider";

inline constexpr char kOperatorContains[] = "Contains";
inline constexpr char kOperatorDoesNotContain[] = "DoesNotContain";
inline constexpr char kOperatorMatchRegex[] = "MatchRegex";
inline constexpr char kOperatorDoesNotMatchRegex[] = "DoesNotMatchRegex";

// What is known of the connected cluster.
struct SelectorConfig {
  std::optional<kube::ServerVersion> server_version;
  std::string provider;
};

struct SelectorRequirement {
  std::string key;
  std::string operator_;
  Strings values;

  // False, whatever the operator, while the server's version is unknown.
  bool MatchesFromConfig(const SelectorConfig& config) const;

  // False for an unknown operator. A value that is not a valid regular expression matches nothing.
  bool MatchesLine(std::string_view line) const;

  // "{key=KubeGitVersion,op=Contains,values=[eks gke]}"
  std::string String() const;

  static data::FieldTable Fields();
};

Strings BuildSelectorStrings(const std::vector<SelectorRequirement>& selectors);

}  // namespace quarx::extensions::v1alpha1
