// Creating a cluster from the chart of one type.
#pragma once

#include <string>
#include <vector>

#include "src/action/create.h"
#include "src/cluster/chart_flags.h"
#include "src/cluster/rendered.h"

namespace quarx::cmd::cluster::create {

using quarx::cluster::ChartInfo;
using quarx::cluster::ObjectInfo;

class CreateSubCmdsOptions {
 public:
  CreateSubCmdsOptions(kube::Factory& factory, const term::Streams& streams, std::string type,
                       ChartInfo chart);

  // Throws when the chart's schemas cannot be made into flags. The command is or will be a child of `parent`.
  void AddFlags(cli::Command& command, const cli::Command& parent);

  // Renders the chart, so Helm's checks of the name and the values come before those of Validate.
  void Complete(const cli::Command& command, const Strings& args);
  void Validate() const;
  // Objects that were created before a failure stay.
  void Run();

 private:
  void AddSchedulingFlags(cli::FlagSet& flags);
  void Render();
  void FindCluster();
  void ValidateScheduling() const;
  void Submit(const ObjectInfo& info) const;

  action::CreateOptions create_;
  std::string type_;
  ChartInfo chart_;
  quarx::cluster::PropertyPaths property_paths_;
  util::SchedulingOptions scheduling_;
  Strings tolerations_raw_;

  action::DryRunStrategy dry_run_ = action::DryRunStrategy::kNone;
  Object values_;
  std::vector<ObjectInfo> objects_;
  // Within objects_.
  Value* cluster_ = nullptr;
};

}  // namespace quarx::cmd::cluster::create
