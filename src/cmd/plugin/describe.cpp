#include "lib/base/format.h"
#include "src/cmd/plugin/commands.h"
#include "src/plugin/catalog.h"
#include "src/plugin/index.h"
#include "src/plugin/platform.h"
#include "src/util/errors.h"

namespace quarx::cmd::plugin {
namespace {

void PrintPluginInfo(std::ostream& out, const std::string& reference) {
  const auto [index, name] = quarx::plugin::CanonicalPluginName(reference);
  const quarx::plugin::Plugin plugin =
      quarx::plugin::LoadIndexedPlugin(quarx::plugin::GetQuarxPluginPath(), {index, name});
  const quarx::plugin::PluginSpec& spec = plugin.spec;

  Print(out, "NAME: {}\nINDEX: {}\n", plugin.name(), index);
  util::IgnoreFailure([&] {
    if (const auto* build = GetMatchingPlatform(spec.platforms)) {
      Print(out, "URI: {}\nSHA256: {}\n", build->uri, build->sha256);
    }
  });
  Print(out, "VERSION: {}\n", spec.version);
  if (!spec.homepage.empty()) Print(out, "HOMEPAGE: {}\n", spec.homepage);
  if (!spec.description.empty()) Print(out, "DESCRIPTION: \n{}\n", spec.description);
  if (!spec.caveats.empty()) Print(out, "CAVEATS:\n{}\n", quarx::plugin::Indent(spec.caveats));
}

}  // namespace

cli::CommandPtr NewPluginDescribeCmd(const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "describe",
      .summary = "Describe a plugin",
      .example = R"(
        # Describe a plugin
        quarx plugin describe [PLUGIN]

        # Describe a plugin with index
        quarx plugin describe [INDEX/PLUGIN])",
  });
  command->ExpectArgs(cli::ExactArgs(1));
  command->OnRun([streams](const Strings& args) { PrintPluginInfo(streams.out, args[0]); });
  return command;
}

}  // namespace quarx::cmd::plugin
