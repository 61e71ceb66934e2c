#include "src/cmd/cluster/cluster.h"

#include "src/util/unavailable.h"

namespace quarx::cmd::cluster {

cli::CommandPtr NewClusterCmd(kube::Factory& /*factory*/, const term::Streams& /*streams*/) {
  cli::CommandPtr group = cli::NewCommand({.use = "cluster", .summary = "Cluster command."});

  group->BeginGroup("Basic Cluster Commands:");
  group->Add(util::NewUnavailableCmd({.use = "connect", .summary = "Connect to a cluster or instance."}));

  group->BeginGroup("Cluster Operation Commands:");

  group->BeginGroup("Cluster Configuration Operation Commands:");

  group->BeginGroup("Backup/Restore Commands:");

  group->BeginGroup("Troubleshooting Commands:");
  group->Add(util::NewUnavailableCmd({.use = "logs", .summary = "Read the logs of a cluster or instance."}));
  group->Add(util::NewUnavailableCmd({.use = "list-logs", .summary = "List the log files of a cluster."}));

  group->BeginGroup("Convert API version Commands:");

  return group;
}

}  // namespace quarx::cmd::cluster
