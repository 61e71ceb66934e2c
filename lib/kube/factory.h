// What a command needs to reach the cluster. Making a factory costs nothing: the kubeconfig is read, and
// the client made, when first asked for. Several threads may ask at once.
#pragma once

#include <memory>
#include <string>

#include "lib/kube/client.h"
#include "lib/kube/connection_flags.h"

namespace quarx::kube {

class Discovery;
struct Kubeconfig;

class Factory {
 public:
  // `user_agent` is also the name under which the server records who wrote a field.
  explicit Factory(ConnectionFlags flags = {}, std::string user_agent = {});
  ~Factory();

  // To bind to the command line. A change after the first use of the factory has no effect.
  ConnectionFlags& flags() { return flags_; }
  const std::string& user_agent() const { return user_agent_; }

  // Before the first use: give up on a silent server within two seconds, retry nothing and let no credential
  // plug-in prompt. For shell completion, and for what must be known before a cancelled command ends.
  void MakeImpatient() { impatient_ = true; }
  bool impatient() const { return impatient_; }

  // The namespace flag, else the context's namespace, else the pod's own, else "default".
  std::string Namespace();
  bool NamespaceIsExplicit() const { return !flags_.namespace_.empty(); }

  const Client& client();
  // Which resource types the server has (discovery.h).
  Discovery& discovery();
  // The merged kubeconfig files, without the flags applied (kubeconfig.h).
  const Kubeconfig& kubeconfig();

 private:
  struct Loaded;

  ConnectionFlags flags_;
  std::string user_agent_;
  bool impatient_ = false;
  std::unique_ptr<Loaded> loaded_;
};

}  // namespace quarx::kube
