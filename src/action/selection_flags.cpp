#include "src/action/selection_flags.h"

#include "lib/base/runes.h"

namespace quarx::action {

void AddAllNamespacesFlag(cli::FlagSet& flags, bool& all_namespaces) {
  flags
      .Bool("all-namespaces", all_namespaces,
            "If present, list the requested object(s) across all namespaces. Namespace in current context is "
            "ignored even if specified with --namespace.")
      .Short('A');
}

void AddSelectorFlag(cli::FlagSet& flags, std::string& selector) {
  // Trimmed here, before anything looks at it, as kubectl trims it: a selector of white space alone is no
  // selector, so that it neither selects everything nor stands beside names.
  const cli::FlagValue value = {.type = "string",
                                .set = [&selector](std::string_view text) { selector = TrimSpace(text); },
                                .items = [&selector] { return Strings{selector}; }};
  flags
      .Custom(
          "selector", value,
          "Selector (label query) to filter on, supports '=', '==', and '!='.(e.g. -l "
          "key1=value1,key2=value2). Matching objects must satisfy all of the specified label constraints.")
      .Short('l');
}

}  // namespace quarx::action
