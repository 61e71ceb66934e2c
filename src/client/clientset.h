// A typed client for each of the platform's kinds, by group and version:
//
//   apps::v1::Cluster cluster = clientset.AppsV1().Clusters("default").Get("mycluster");
//
// The records are only declared here, since all their headers together take seconds to compile. Include
// those of the kinds that you use.
#pragma once

#include <memory>
#include <string_view>

#include "lib/kube/factory.h"
#include "src/client/rate_limiter.h"
#include "src/client/resource_client.h"

namespace quarx::apps::v1alpha1 {
// The same name under another version is a separate type: apps::v1alpha1::Cluster and
// apps::v1::Cluster do not convert to each other here. The namespace in the code that uses them
// therefore picks the version.
struct Cluster;
struct ClusterDefinition;
struct Component;
struct ComponentDefinition;
struct ComponentVersion;
struct ConfigConstraint;
struct ServiceDescriptor;
}  // namespace quarx::apps::v1alpha1

namespace quarx::apps::v1beta1 {
struct ConfigConstraint;
}  // namespace quarx::apps::v1beta1

namespace quarx::apps::v1 {
struct Cluster;
struct ClusterDefinition;
struct Component;
struct ComponentDefinition;
struct ComponentVersion;
struct ServiceDescriptor;
struct ShardingDefinition;
struct SidecarDefinition;
}  // namespace quarx::apps::v1

namespace quarx::dataprotection::v1alpha1 {
struct ActionSet;
struct Backup;
struct BackupPolicy;
struct BackupPolicyTemplate;
struct BackupRepo;
struct BackupSchedule;
struct Restore;
struct StorageProvider;
}  // namespace quarx::dataprotection::v1alpha1

namespace quarx::extensions::v1alpha1 {
struct Addon;
}  // namespace quarx::extensions::v1alpha1

namespace quarx::operations::v1alpha1 {
struct OpsDefinition;
struct OpsRequest;
}  // namespace quarx::operations::v1alpha1

namespace quarx::parameters::v1alpha1 {
struct ComponentParameter;
struct ParamConfigRenderer;
struct Parameter;
struct ParametersDefinition;
}  // namespace quarx::parameters::v1alpha1

namespace quarx::workloads::v1alpha1 {
struct InstanceSet;
}  // namespace quarx::workloads::v1alpha1

namespace quarx::workloads::v1 {
struct InstanceSet;
}  // namespace quarx::workloads::v1

namespace quarx::client {

// An empty namespace stands for all of them.

struct AppsV1alpha1Client : GroupClient {
  // Defining these methods instantiates the class ResourceClient<Cluster> while Cluster is still
  // incomplete. That compiles as long as ResourceClient has no member or base that needs the whole
  // record; the bodies of its methods are instantiated only where they are called, and there the
  // record's header must be included.
  ResourceClient<apps::v1alpha1::Cluster> Clusters(std::string_view ns) const { return {*this, ns}; }
  // Kinds that belong to no namespace take no argument, so a caller cannot pass one by mistake. A
  // new kind has to be given the form that matches its scope in the API.
  ResourceClient<apps::v1alpha1::ClusterDefinition> ClusterDefinitions() const { return {*this}; }
  ResourceClient<apps::v1alpha1::Component> Components(std::string_view ns) const { return {*this, ns}; }
  ResourceClient<apps::v1alpha1::ComponentDefinition> ComponentDefinitions() const { return {*this}; }
  ResourceClient<apps::v1alpha1::ComponentVersion> ComponentVersions() const { return {*this}; }
  ResourceClient<apps::v1alpha1::ConfigConstraint> ConfigConstraints() const { return {*this}; }
  ResourceClient<apps::v1alpha1::ServiceDescriptor> ServiceDescriptors(std::string_view ns) const {
    return {*this, ns};
  }
};

// Like its siblings, this must stay an aggregate, since Clientset builds it as {group_}, which
// fills the GroupClient base. A constructor or a private member added here would break that line.
struct AppsV1beta1Client : GroupClient {
  ResourceClient<apps::v1beta1::ConfigConstraint> ConfigConstraints() const { return {*this}; }
};

struct AppsV1Client : GroupClient {
  // Clusters and Components pass the same arguments to ResourceClient, so the record type alone
  // tells the two kinds apart. A wrong type in a copied line would compile and address another
  // kind.
  ResourceClient<apps::v1::Cluster> Clusters(std::string_view ns) const { return {*this, ns}; }
  ResourceClient<apps::v1::ClusterDefinition> ClusterDefinitions() const { return {*this}; }
  ResourceClient<apps::v1::Component> Components(std::string_view ns) const { return {*this, ns}; }
  ResourceClient<apps::v1::ComponentDefinition> ComponentDefinitions() const { return {*this}; }
  ResourceClient<apps::v1::ComponentVersion> ComponentVersions() const { return {*this}; }
  ResourceClient<apps::v1::ServiceDescriptor> ServiceDescriptors(std::string_view ns) const {
    return {*this, ns};
  }
  ResourceClient<apps::v1::ShardingDefinition> ShardingDefinitions() const { return {*this}; }
  ResourceClient<apps::v1::SidecarDefinition> SidecarDefinitions() const { return {*this}; }
};

// The objects that belong to a cluster's data, namely backups, policies, schedules and restores,
// are namespaced. Action sets, policy templates, repos and storage providers are not, and so can
// be read without knowing any namespace.
struct DataprotectionV1alpha1Client : GroupClient {
  ResourceClient<dataprotection::v1alpha1::ActionSet> ActionSets() const { return {*this}; }
  ResourceClient<dataprotection::v1alpha1::Backup> Backups(std::string_view ns) const { return {*this, ns}; }
  ResourceClient<dataprotection::v1alpha1::BackupPolicy> BackupPolicies(std::string_view ns) const {
    return {*this, ns};
  }
  ResourceClient<dataprotection::v1alpha1::BackupPolicyTemplate> BackupPolicyTemplates() const {
    return {*this};
  }
  ResourceClient<dataprotection::v1alpha1::BackupRepo> BackupRepos() const { return {*this}; }
  ResourceClient<dataprotection::v1alpha1::BackupSchedule> BackupSchedules(std::string_view ns) const {
    return {*this, ns};
  }
  ResourceClient<dataprotection::v1alpha1::Restore> Restores(std::string_view ns) const {
    return {*this, ns};
  }
  ResourceClient<dataprotection::v1alpha1::StorageProvider> StorageProviders() const { return {*this}; }
};

struct ExtensionsV1alpha1Client : GroupClient {
  ResourceClient<extensions::v1alpha1::Addon> Addons() const { return {*this}; }
};

// Definitions are shared by the whole platform, whereas each request lives in a namespace:
// OpsRequests("default") covers one namespace and OpsRequests("") covers all.
struct OperationsV1alpha1Client : GroupClient {
  ResourceClient<operations::v1alpha1::OpsDefinition> OpsDefinitions() const { return {*this}; }
  ResourceClient<operations::v1alpha1::OpsRequest> OpsRequests(std::string_view ns) const {
    return {*this, ns};
  }
};

// Two of the kinds are namespaced and two are not, and the names are close: Parameters takes a
// namespace, ParametersDefinitions does not.
struct ParametersV1alpha1Client : GroupClient {
  ResourceClient<parameters::v1alpha1::ComponentParameter> ComponentParameters(std::string_view ns) const {
    return {*this, ns};
  }
  ResourceClient<parameters::v1alpha1::ParamConfigRenderer> ParamConfigRenderers() const { return {*this}; }
  ResourceClient<parameters::v1alpha1::Parameter> Parameters(std::string_view ns) const {
    return {*this, ns};
  }
  ResourceClient<parameters::v1alpha1::ParametersDefinition> ParametersDefinitions() const { return {*this}; }
};

struct WorkloadsV1alpha1Client : GroupClient {
  ResourceClient<workloads::v1alpha1::InstanceSet> InstanceSets(std::string_view ns) const {
    return {*this, ns};
  }
};

// Differs from WorkloadsV1alpha1Client only in the version of the record, so the choice between
// the two decides which form of an InstanceSet is read and written.
struct WorkloadsV1Client : GroupClient {
  ResourceClient<workloads::v1::InstanceSet> InstanceSets(std::string_view ns) const { return {*this, ns}; }
};

// All its clients share the factory's connections and one rate limit. The factory must outlive them.
class Clientset {
 public:
  // Throws when the factory cannot make its client, and on a limit that would admit nothing.
  explicit Clientset(kube::Factory& factory, const RateLimit& limit = {})
      : factory_(factory), group_(factory.client(), std::make_shared<RateLimiter>(limit)) {}

  // Each accessor returns a new client with its own copy of group_, so it does not refer back to
  // this Clientset. The copies still draw on the one limiter made in the constructor: with a burst
  // of 10, four requests through AppsV1 leave six for all the others. A second Clientset built
  // from the same factory has a limiter of its own.
  AppsV1alpha1Client AppsV1alpha1() const { return {group_}; }
  AppsV1beta1Client AppsV1beta1() const { return {group_}; }
  AppsV1Client AppsV1() const { return {group_}; }
  DataprotectionV1alpha1Client DataprotectionV1alpha1() const { return {group_}; }
  ExtensionsV1alpha1Client ExtensionsV1alpha1() const { return {group_}; }
  OperationsV1alpha1Client OperationsV1alpha1() const { return {group_}; }
  ParametersV1alpha1Client ParametersV1alpha1() const { return {group_}; }
  WorkloadsV1alpha1Client WorkloadsV1alpha1() const { return {group_}; }
  WorkloadsV1Client WorkloadsV1() const { return {group_}; }

  // Hands out the factory's own object. It does not go through group_, so its requests take no
  // tokens from the limiter.
  kube::Discovery& Discovery() const { return factory_.discovery(); }

 private:
  // Kept for Discovery alone; the typed clients need only group_. Being a reference, it also means
  // that a Clientset can be copied but not assigned to.
  kube::Factory& factory_;
  GroupClient group_;
};

}  // namespace quarx::client
