#include "src/util/unavailable.h"

#include "src/cmd/root/commands.h"

namespace quarx::cmd::root {

cli::CommandPtr NewPlaygroundCmd() {
  cli::CommandPtr group = cli::NewCommand({
      .use = "playground [init | destroy]",
      .summary = "Bootstrap or destroy a playground Dorvane in local host or cloud.",
  });
  group->Add(
      util::NewUnavailableCmd({.use = "init", .summary = "Create a test cluster with Dorvane installed."}));
  group->Add(util::NewUnavailableCmd({.use = "destroy", .summary = "Remove the test cluster."}));
  return group;
}

cli::CommandPtr NewReportCmd() {
  cli::CommandPtr group =
      cli::NewCommand({.use = "report [dorvane | cluster]", .summary = "Report dorvane or cluster info."});
  group->Add(util::NewUnavailableCmd({.use = "dorvane", .summary = "Write a diagnostic report on Dorvane."}));
  group->Add(
      util::NewUnavailableCmd({.use = "cluster", .summary = "Write a diagnostic report on a cluster."}));
  return group;
}

cli::CommandPtr NewTraceCmd() {
  return util::NewUnavailableCmd({.use = "trace", .aliases = {"v"}, .summary = "trace management command"});
}

}  // namespace quarx::cmd::root
