#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "lib/kube/client.h"
#include "src/apis/apps/v1alpha1/cluster.h"

namespace quarx::cmd::cluster::upgrade_to_v1 {

// Moves the objects that belong to a cluster over to the conventions of v1. Each step ends at its first
// failure, and may be run again.
struct RelatedObjects {
  const kube::Client& client;
  std::string ns;
  std::string cluster;

  // Copies the connection credential into the secret of a system account, unless that exists, for each
  // component of the account's definition.
  void ConvertCredential(const apps::v1alpha1::ClusterSpec& legacy) const;

  // Gives the secrets of accounts the label by which v1 finds them.
  void ConvertAccounts() const;

  // Stops the services from selecting by application name. Prints each one's name, and a changed selector.
  void ConvertServices(std::ostream& out) const;

  void DeleteConfiguration() const;

  // Frees the rendered configurations from their owners, and deletes the other rendered templates.
  void NormalizeConfigMaps() const;

  // Whether those two left something undone: a legacy Configuration, a rendered configuration that one still
  // owns, or another rendered template.
  bool CleanUpLeft() const;
};

}  // namespace quarx::cmd::cluster::upgrade_to_v1
