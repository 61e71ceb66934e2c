#include "lib/kube/factory.h"

#include <mutex>

#include "lib/kube/discovery.h"
#include "lib/kube/rest_config.h"

namespace quarx::kube {
namespace {

// The release of Kubernetes that this client is written and tested against.
constexpr std::string_view kClientRelease = "v1.31";

// For the credential plug-in and all requests together.
constexpr std::chrono::milliseconds kPatience{1800};

void RequireMatchingVersion(const Client& client) {
  const std::string& version = client.Version().gitVersion;
  if (!version.starts_with(std::string(kClientRelease) + ".")) {
    throw Error("server version ({}) differs from client version ({})", version, kClientRelease);
  }
}

}  // namespace

struct Factory::Loaded {
  // Recursive, since each part is made from the one before.
  std::recursive_mutex mutex;
  std::optional<Kubeconfig> kubeconfig;
  std::unique_ptr<Client> client;
  std::optional<Discovery> discovery;
};

Factory::Factory(ConnectionFlags flags, std::string user_agent)
    : flags_(std::move(flags)), user_agent_(std::move(user_agent)), loaded_(std::make_unique<Loaded>()) {}

Factory::~Factory() = default;

std::string Factory::Namespace() {
  return NamespaceIsExplicit() ? flags_.namespace_ : ResolveNamespace(kubeconfig(), flags_);
}

const Kubeconfig& Factory::kubeconfig() {
  const std::lock_guard lock(loaded_->mutex);
  if (!loaded_->kubeconfig) loaded_->kubeconfig = LoadKubeconfig(flags_.kubeconfig);
  return *loaded_->kubeconfig;
}

const Client& Factory::client() {
  const std::lock_guard lock(loaded_->mutex);
  if (!loaded_->client) {
    RestConfig config = ResolveRestConfig(kubeconfig(), flags_);
    config.transport.user_agent = user_agent_;
    if (impatient_) config.deadline = std::chrono::steady_clock::now() + kPatience;
    loaded_->client = std::make_unique<Client>(std::move(config));
  }
  if (flags_.match_server_version) RequireMatchingVersion(*loaded_->client);
  return *loaded_->client;
}

Discovery& Factory::discovery() {
  const std::lock_guard lock(loaded_->mutex);
  if (!loaded_->discovery) loaded_->discovery.emplace(client().rest());
  return *loaded_->discovery;
}

}  // namespace quarx::kube
