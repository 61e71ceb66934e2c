// A cluster, its components and its instances as the texts that tables show.
#pragma once

#include <string>
#include <vector>

#include "src/cluster/objects.h"

namespace quarx::cluster {

struct ClusterInfo {
  std::string name;
  std::string namespace_;
  std::string termination_policy;
  std::string cluster_definition;
  std::string status;
  std::string created_time;
  // "a=1,b=2"
  std::string labels;
};

// Of one volume claim template.
struct StorageInfo {
  std::string name;
  std::string size;
  std::string storage_class;
  // "RWO,RWX"
  std::string access_mode;
};

// The pods of a component or sharding that come from one instance template, or from none.
struct ComponentInfo {
  std::string name;
  std::string instance_template_name;
  std::string namespace_;
  std::string component_def;
  std::string cluster;
  // How many pods are running, pending, succeeded and failed: "2 / 1 / 0 / 0 ".
  std::string status;
  // Wanted and found: "3 / 2".
  std::string replicas;
  // Request and limit: "500m / 1".
  std::string cpu;
  std::string memory;
  // Of the containers of the first pod, without repeats.
  Strings images;
  std::vector<StorageInfo> storage;
};

struct InstanceInfo {
  std::string name;
  std::string namespace_;
  std::string cluster;
  std::string component;
  std::string status;
  std::string role;
  std::string az;
  std::string region;
  std::string cpu;
  std::string memory;
  std::vector<StorageInfo> storage;
  // "<name>/<address>"
  std::string node;
  std::string created_time;
  std::string service_version;
};

ClusterInfo GetClusterInfo(const ClusterObjects& objects);

// Only those fields of a cluster that decide its ClusterInfo. A listing of thousands of clusters would spend
// most of its time on decoding the others.
apps::v1::Cluster DecodeClusterSummary(const Value& object);

// The components, then the shardings; of each the instance templates, then the default instances. What has no
// pod is left out.
std::vector<ComponentInfo> GetComponentInfo(const ClusterObjects& objects);

// One for each pod. A pod of a component that the cluster does not list has no storage and no service
// version.
std::vector<InstanceInfo> GetInstanceInfo(const ClusterObjects& objects);

// One line for each volume, "data:20Gi", and the name of its class; "<none>" for no volume.
Strings BuildStorageSize(const std::vector<StorageInfo>& storage);
Strings BuildStorageClass(const std::vector<StorageInfo>& storage);

}  // namespace quarx::cluster
