#include "src/cmd/cluster/cluster.h"

#include "src/cmd/cluster/config/commands.h"
#include "src/cmd/cluster/create/create.h"
#include "src/cmd/cluster/dataprotection.h"
#include "src/cmd/cluster/existing.h"
#include "src/cmd/cluster/ops/commands.h"
#include "src/cmd/cluster/upgrade_to_v1/upgrade_to_v1.h"
#include "src/util/unavailable.h"

namespace quarx::cmd::cluster {

cli::CommandPtr NewClusterCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr group = cli::NewCommand({.use = "cluster", .summary = "Cluster command."});

  group->BeginGroup("Basic Cluster Commands:");
  group->Add(create::NewCreateCmd(factory, streams));
  group->Add(util::NewUnavailableCmd({.use = "connect", .summary = "Connect to a cluster or instance."}));
  group->Add(NewDescribeCmd(factory, streams));
  group->Add(NewListCmd(factory, streams));
  group->Add(NewListInstancesCmd(factory, streams));
  group->Add(NewListComponentsCmd(factory, streams));
  group->Add(NewListEventsCmd(factory, streams));
  group->Add(NewLabelCmd(factory, streams));
  group->Add(NewDeleteCmd(factory, streams));
  group->Add(create::NewRegisterCmd(streams));

  group->BeginGroup("Cluster Operation Commands:");
  group->Add(NewUpdateCmd(factory, streams));
  group->Add(ops::NewStopCmd(factory, streams));
  group->Add(ops::NewStartCmd(factory, streams));
  group->Add(ops::NewRestartCmd(factory, streams));
  group->Add(ops::NewRebuildInstanceCmd(factory, streams));
  group->Add(ops::NewUpgradeCmd(factory, streams));
  group->Add(ops::NewVolumeExpansionCmd(factory, streams));
  group->Add(ops::NewVerticalScalingCmd(factory, streams));
  group->Add(ops::NewScaleOutCmd(factory, streams));
  group->Add(ops::NewScaleInCmd(factory, streams));
  group->Add(ops::NewPromoteCmd(factory, streams));
  group->Add(ops::NewDescribeOpsCmd(factory, streams));
  group->Add(ops::NewListOpsCmd(factory, streams));
  group->Add(ops::NewDeleteOpsCmd(factory, streams));
  group->Add(ops::NewExposeCmd(factory, streams));
  group->Add(ops::NewCancelCmd(factory, streams));
  group->Add(ops::NewCustomOpsCmd(factory, streams));

  group->BeginGroup("Cluster Configuration Operation Commands:");
  group->Add(config::NewReconfigureCmd(factory, streams));
  group->Add(config::NewEditConfigureCmd(factory, streams));
  group->Add(config::NewDescribeReconfigureCmd(factory, streams));
  group->Add(config::NewExplainReconfigureCmd(factory, streams));

  group->BeginGroup("Backup/Restore Commands:");
  group->Add(NewListBackupPolicyCmd(factory, streams));
  group->Add(NewEditBackupPolicyCmd(factory, streams));
  group->Add(NewDescribeBackupPolicyCmd(factory, streams));
  group->Add(NewCreateBackupCmd(factory, streams));
  group->Add(NewListBackupCmd(factory, streams));
  group->Add(NewDeleteBackupCmd(factory, streams));
  group->Add(NewCreateRestoreCmd(factory, streams));
  group->Add(NewDescribeBackupCmd(factory, streams));
  group->Add(NewListRestoreCommand(factory, streams));
  group->Add(NewRestoreDescribeCommand(factory, streams));

  group->BeginGroup("Troubleshooting Commands:");
  group->Add(util::NewUnavailableCmd({.use = "logs", .summary = "Read the logs of a cluster or instance."}));
  group->Add(util::NewUnavailableCmd({.use = "list-logs", .summary = "List the log files of a cluster."}));

  group->BeginGroup("Convert API version Commands:");
  group->Add(upgrade_to_v1::NewUpgradeToV1Cmd(factory, streams));

  return group;
}

}  // namespace quarx::cmd::cluster
