// Backups and restores are not created here but asked for: the operator acts on an OpsRequest. The groups
// "dataprotection" and "cluster" differ only in how their command lines name the cluster and the backup.
#pragma once

#include <string>

#include "src/action/create.h"
#include "src/apis/operations/v1alpha1/ops_request_spec.h"

namespace quarx::backup {

inline constexpr char kRequestTemplate[] = "opsrequest_template.cue";

class CreateBackupOptions {
 public:
  CreateBackupOptions(kube::Factory& factory, const term::Streams& streams);

  // All but the flags that name the cluster and the backup.
  void AddFlags(cli::Command& command);

  // `list_command` is what the user is told to watch the progress with; the backup's name is appended to it.
  void Run(std::string_view list_command);

  // Its name is the cluster's.
  action::CreateOptions create;
  // Without a name, the backup gets a generated one.
  operations::v1alpha1::Backup spec;

 private:
  void CompleteBackup();
  // Also chooses the policy, unless one was named.
  void Validate();
};

class CreateRestoreOptions {
 public:
  CreateRestoreOptions(kube::Factory& factory, const term::Streams& streams);

  // The flags that both groups have.
  void AddFlags(cli::Command& command);

  void Run();

  // Its name is the new cluster's, and is generated when empty.
  action::CreateOptions create;
  operations::v1alpha1::Restore spec;

 private:
  void Complete();
  void Validate() const;

  std::string key_patterns_;
  bool ignore_key_errors_ = false;
};

}  // namespace quarx::backup
