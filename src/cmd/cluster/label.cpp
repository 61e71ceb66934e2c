#include "lib/data/patch.h"
#include "src/action/dry_run.h"
#include "src/action/list.h"
#include "src/action/selection_flags.h"
#include "src/cluster/printer.h"
#include "src/cmd/cluster/existing.h"
#include "src/util/completion.h"

namespace quarx::cmd::cluster {
namespace {

using action::DryRunStrategy;

constexpr char kExample[] = R"(
  # list label for clusters with specified name
  quarx cluster label mycluster --list

  # add label 'env' and value 'dev' for clusters with specified name
  quarx cluster label mycluster env=dev

  # add label 'env' and value 'dev' for all clusters
  quarx cluster label env=dev --all

  # add label 'env' and value 'dev' for the clusters that match the selector
  quarx cluster label env=dev -l type=mysql

  # update cluster with the label 'env' with value 'test', overwriting any existing value
  quarx cluster label mycluster --overwrite env=test

  # delete label env for clusters with specified name
  quarx cluster label mycluster env-)";

// "key=value" or "key-".
bool IsLabelArgument(std::string_view arg) {
  return arg.size() > 1 && (Contains(arg.substr(1), "=") || arg.ends_with('-'));
}

struct LabelChanges {
  StringMap set;
  Strings remove;
};

LabelChanges ParseLabels(const Strings& args) {
  LabelChanges changes;
  for (const std::string& arg : args) {
    const Strings parts = Split(arg, "=");
    if (parts.size() > 2) throw Error("invalid label spec: {}", arg);
    if (parts.size() == 2) {
      changes.set[parts[0]] = parts[1];
    } else {
      changes.remove.emplace_back(TrimSuffix(arg, "-"));
    }
  }
  for (const std::string& key : changes.remove) {
    if (changes.set.contains(key)) throw Error("cannot modify and remove label within the same command");
  }
  return changes;
}

StringMap LabelsOf(const Value& cluster) { return data::GetStringMap(cluster, {"metadata", "labels"}); }

void ValidateNoOverwrites(const StringMap& labels, const StringMap& new_labels) {
  for (const auto& [key, value] : labels) {
    if (new_labels.contains(key)) {
      throw Error("'{}' already has a value ({}), and --overwrite is false", key, value);
    }
  }
}

struct LabelOptions {
  action::ListOptions clusters;
  bool overwrite = false;
  bool all = false;
  bool list = false;
  std::string dry_run = "none";
  DryRunStrategy dry_run_strategy = DryRunStrategy::kNone;
  LabelChanges changes;

  void Complete(const Strings& args) {
    dry_run_strategy = action::ReadDryRunFlag(dry_run);
    Strings label_args;
    for (const std::string& arg : args) {
      if (IsLabelArgument(arg)) {
        label_args.push_back(arg);
      } else if (label_args.empty()) {
        clusters.names.push_back(arg);
      } else {
        throw Error("all resources must be specified before label changes: {}", arg);
      }
    }
    changes = ParseLabels(label_args);
  }

  void Validate() const {
    const bool by_selector = !clusters.label_selector.empty();
    if (all && by_selector) throw Error("cannot set --all and --selector at the same time");
    if (!all && !by_selector && clusters.names.empty()) throw Error("at least one cluster is required");
    if (changes.set.empty() && changes.remove.empty() && !list) {
      throw Error("at least one label update is required");
    }
  }

  void Run() {
    const Array selected = clusters.Query();
    if (selected.empty()) throw Error("no clusters found");
    // Every cluster is checked before any is changed, so that a refusal leaves them all as they were.
    if (!overwrite) {
      for (const Value& cluster : selected) ValidateNoOverwrites(LabelsOf(cluster), changes.set);
    }
    for (const Value& cluster : selected) Label(cluster);
    if (list) PrintLabels(selected);
  }

  void Label(const Value& cluster) const {
    const StringMap labels = LabelsOf(cluster);
    const bool sends = !list && dry_run_strategy != DryRunStrategy::kClient;
    for (const std::string& key : changes.remove) {
      if (sends && !labels.contains(key)) Print(clusters.streams.out, "label {} not found.\n", Quote(key));
    }
    if (!sends) return;
    clusters.factory.client().Patch(types::kClusters, data::GetString(cluster, {"metadata", "namespace"}),
                                    data::GetString(cluster, {"metadata", "name"}), kube::PatchType::kMerge,
                                    data::CreateMergePatch(cluster, Labelled(cluster)),
                                    {.dry_run = dry_run_strategy == DryRunStrategy::kServer});
  }

  Value Labelled(Value cluster) const {
    for (const auto& [key, value] : changes.set) {
      data::Set(cluster, {"metadata", "labels", key}, Value(value));
    }
    for (const std::string& key : changes.remove) data::Remove(cluster, {"metadata", "labels", key});
    return cluster;
  }

  void PrintLabels(const Array& selected) const {
    quarx::cluster::Printer table(clusters.factory.client(), quarx::cluster::PrintType::kLabel,
                                  {.show_labels = true});
    for (const Value& cluster : selected) table.AddRows(cluster);
    std::move(table).Print(clusters.streams.out);
  }
};

}  // namespace

cli::CommandPtr NewLabelCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "label NAME", .summary = "Update the labels on cluster", .example = kExample});
  auto& options = command->Own<LabelOptions>(action::ListOptions{factory, streams, types::kClusters});
  cli::FlagSet& flags = command->flags();
  flags.Bool(
      "overwrite", options.overwrite,
      "If true, allow labels to be overwritten, otherwise reject label updates that overwrite existing "
      "labels.");
  flags.Bool("all", options.all, "Select all cluster");
  flags.Bool("list", options.list, "If true, display the labels of the clusters");
  action::AddDryRunFlag(flags, options.dry_run);
  action::AddSelectorFlag(flags, options.clusters.label_selector);
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  command->OnRun([&options](const Strings& args) {
    options.Complete(args);
    options.Validate();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::cluster
