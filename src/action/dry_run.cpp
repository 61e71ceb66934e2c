#include "src/action/dry_run.h"

#include "lib/base/error.h"
#include "lib/base/log.h"

namespace quarx::action {
namespace {

// Gives the current spelling of a value of --dry-run, and warns of a deprecated one.
std::string ModernDryRun(const std::string& value) {
  if (value == kBareDryRun) {
    log::Warning("--dry-run is deprecated and can be replaced with --dry-run=client.");
    return "client";
  }
  const std::optional<bool> on = ParseBool(value);
  if (!on) return value;
  const std::string modern = *on ? "client" : "none";
  log::Warning("--dry-run={} is deprecated (boolean value) and can be replaced with --dry-run={}.", *on,
               modern);
  return modern;
}

}  // namespace

void AddDryRunFlag(cli::FlagSet& flags, std::string& value) {
  flags
      .String("dry-run", value,
              "Must be \"none\", \"server\", or \"client\". If client strategy, only print the object that "
              "would be sent, without sending it. If server strategy, submit server-side request without "
              "persisting the resource.")
      .WhenBare(kBareDryRun);
}

DryRunStrategy ReadDryRunFlag(std::string& value) {
  value = ModernDryRun(value);
  if (value == "none") return DryRunStrategy::kNone;
  if (value == "client") return DryRunStrategy::kClient;
  if (value == "server") return DryRunStrategy::kServer;
  throw Error(R"(Invalid dry-run value ({}). Must be "none", "server", or "client".)", value);
}

}  // namespace quarx::action
