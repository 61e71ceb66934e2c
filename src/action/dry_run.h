#pragma once

namespace quarx::action {

enum class DryRunStrategy {
  kNone,
  // Nothing is sent.
  kClient,
  // The server checks the request and answers it, but stores nothing.
  kServer,
};

// The value of a --dry-run that stands alone. It means kClient.
inline constexpr char kBareDryRun[] = "unchanged";

}  // namespace quarx::action
