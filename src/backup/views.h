// The tables and descriptions of backups, restores and backup policies.
#pragma once

#include <ostream>

#include "src/action/list.h"
#include "src/types/resources.h"

namespace quarx::backup {

void PrintBackupList(action::ListOptions& list);
void PrintRestoreList(action::ListOptions& list);
void PrintBackupPolicyList(action::ListOptions& list);

// The client is for finding the object's events.
void PrintBackupObjDescribe(const kube::Client& client, const Value& object, std::ostream& out);
void PrintRestoreDescribe(const kube::Client& client, const Value& object, std::ostream& out);
void PrintBackupPolicyDescribe(const kube::Client& client, const Value& object, std::ostream& out);

// How the objects of one kind are shown.
struct View {
  kube::Resource resource;
  void (*print_list)(action::ListOptions& list);
  void (*describe)(const kube::Client& client, const Value& object, std::ostream& out);
};

inline constexpr View kBackupView{types::kBackups, PrintBackupList, PrintBackupObjDescribe};
inline constexpr View kRestoreView{types::kRestores, PrintRestoreList, PrintRestoreDescribe};
inline constexpr View kPolicyView{types::kBackupPolicies, PrintBackupPolicyList, PrintBackupPolicyDescribe};

// Describes objects of the namespace in effect one after the other, and stops at the first failure.
struct DescribeDPOptions {
  kube::Factory& factory;
  term::Streams streams;
  View view;

  void DescribeNamed(const Strings& names) const;
  // Fails when those clusters have no such object.
  void DescribeOfClusters(const Strings& clusters) const;
};

}  // namespace quarx::backup
