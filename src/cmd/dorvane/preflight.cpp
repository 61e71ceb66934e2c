#include "src/preflight/preflight.h"

#include "src/cmd/dorvane/commands.h"
#include "src/preflight/collect.h"
#include "src/util/settings.h"

namespace quarx::cmd::dorvane {
namespace {

// Flags that take the place of the configuration keys of the same names.
constexpr std::string_view kSettingFlags[] = {preflight::kNamespaceKey,
                                              preflight::kCollectWithoutPermissionsKey, preflight::kSinceKey,
                                              preflight::kSinceTimeKey, preflight::kSelectorKey};

// But for -o, which names the file of the results, the run takes no value from these variables: a flag
// reaches it through the configuration store, or is accepted without effect.
void AddCollectionFlags(cli::Command& command, preflight::PreflightOptions& options) {
  cli::FlagSet& flags = command.flags();
  const auto text = [&](std::string_view name, std::string_view usage) -> cli::Flag& {
    return flags.String(name, command.Own<std::string>(), usage);
  };
  text("collector-image", "the full name of the collector image to use");
  text("collector-pullpolicy", "the pull policy of the collector image");
  flags.Bool(preflight::kCollectWithoutPermissionsKey, command.Own<bool>(true),
             "always run preflight checks even if some required permissions that preflight does not have");
  text(preflight::kSelectorKey, "selector (label query) to filter remote collection nodes on.");
  text(preflight::kSinceTimeKey, "force pod logs collectors to return logs after a specific date (RFC3339)");
  text(preflight::kSinceKey,
       "force pod logs collectors to return logs newer than a relative duration like 5s, 2m, or 3h.");
  flags.String("output", options.output_file, "specify the output file path for the preflight checks")
      .Short('o');
  flags.Bool("debug", command.Own<bool>(false), "enable debug logging");
  text(preflight::kNamespaceKey, "If present, the namespace scope for this CLI request").Short('n');
}

void StoreGivenFlags(const cli::Command& command) {
  for (const std::string_view name : kSettingFlags) {
    if (command.FlagGiven(name)) util::settings().Set(name, Value(command.FindFlag(name)->text()));
  }
}

}  // namespace

cli::CommandPtr NewPreflightCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "preflight",
      .summary = "Run and retrieve preflight checks for Dorvane.",
      .example = R"(
        # Run preflight provider checks against the default rules automatically
        quarx dorvane preflight

        # Run preflight provider checks and output more verbose info
        quarx dorvane preflight --verbose

        # Run preflight checks against the customized rules of preflight-check.yaml
        quarx dorvane preflight preflight-check.yaml)",
  });
  auto& options = command->Own<preflight::PreflightOptions>(factory, streams, "yaml");
  command->flags().String(
      "format", options.format,
      "output format, one of json, yaml. only used when interactive is set to false, default format is yaml");
  AddCollectionFlags(*command, options);
  command->flags().Bool("verbose", options.verbose, "print more verbose logs, default value is false");
  command->OnRun([&options, &self = *command](const Strings& args) {
    StoreGivenFlags(self);
    options.Preflight(args, {});
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
