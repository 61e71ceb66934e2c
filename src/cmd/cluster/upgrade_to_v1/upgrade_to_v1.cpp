#include "src/cmd/cluster/upgrade_to_v1/upgrade_to_v1.h"

#include "lib/base/signals.h"
#include "lib/data/yaml.h"
#include "src/apis/apps/v1/cluster.h"
#include "src/cmd/cluster/upgrade_to_v1/converted_cluster.h"
#include "src/cmd/cluster/upgrade_to_v1/related_objects.h"
#include "src/cmd/cluster/upgrade_to_v1/side_by_side.h"
#include "src/printer/printer.h"
#include "src/util/completion.h"
#include "src/util/prompt.h"

namespace quarx::cmd::cluster::upgrade_to_v1 {
namespace {

constexpr char kExample[] = R"(
  # upgrade a v1alpha1 cluster to v1 cluster
  quarx cluster upgrade-to-v1 mycluster

  # upgrade a v1alpha1 cluster with --dry-run
  quarx cluster upgrade-to-v1 mycluster --dry-run)";

constexpr char kConfirmation[] = "Please type 'Yes/yes' to confirm your operation:";

// Without the bookkeeping that would bury the changes.
template <class Cluster>
std::string ShownYaml(Cluster cluster) {
  cluster.metadata.annotations.erase("kubectl.kubernetes.io/last-applied-configuration");
  cluster.metadata.managedFields = nullptr;
  cluster.status = {};
  return data::ToYaml(data::Encode(cluster));
}

// From the write of the cluster on, a first signal does not stop the work: left half done, it would wait for
// another run. A second signal still ends the program.
struct Unstoppable {
  SignalGuard guard{OnSignal::kCancel};
  CancellationShield shield;
};

struct UpgradeToV1Options {
  kube::Factory& factory;
  term::Streams streams;

  bool dry_run = false;
  bool no_diff = false;
  std::string name;
  std::string ns;

  void Complete(const Strings& args) {
    if (args.empty()) throw Error("must specify cluster name");
    name = args.front();
    ns = factory.Namespace();
  }

  void Run() const {
    const std::optional<ConvertedCluster> cluster = GetConvertedCluster(factory.client(), ns, name);
    if (!cluster) {
      FinishCleanUp();
      return;
    }
    PrintDiff(*cluster);
    if (cluster->unmapped) {
      throw Error(
          "cluster \"{}\" has unknown clusterVersion or componentDefinition, you can replace with "
          "accorrding ComponentDefinition with 1.0 api",
          name);
    }
    if (dry_run) return;
    const std::string notice = fmt::format("Cluster {} will be converted to v1 with output as yaml.", name);
    util::Confirm({}, streams, term::ShownLines::Verbatim(term::StyledShownText(term::kBoldYellow, notice)),
                  kConfirmation);
    Upgrade(*cluster);
  }

  // What a run that was stopped, or that failed, after the write of the cluster left undone.
  void FinishCleanUp() const {
    const RelatedObjects related{factory.client(), ns, name};
    if (!related.CleanUpLeft()) throw Error("cluster {} is already v1", name);
    const std::string notice = fmt::format(
        "Cluster {} is already v1, and the clean-up of its legacy objects will be finished.", name);
    if (dry_run) {
      Print(streams.out, "{}\n", notice);
      return;
    }
    util::Confirm({}, streams, term::ShownLines::Verbatim(term::StyledShownText(term::kBoldYellow, notice)),
                  kConfirmation);
    const Unstoppable unstoppable;
    CleanUp(related);
    Print(streams.out, "Cluster {} has finished the clean-up of its legacy objects.\n", name);
  }

  void PrintDiff(const ConvertedCluster& cluster) const {
    const std::string after = ShownYaml(data::Decode<apps::v1::Cluster>(cluster.converted));
    streams.out << (no_diff ? after + "\n" : SideBySide(ShownYaml(cluster.legacy), after));
  }

  // Nothing is undone after a failure. The command can be run again: until the cluster itself is written to
  // convert it, and after that to finish the clean-up.
  void Upgrade(const ConvertedCluster& cluster) const {
    const RelatedObjects related{factory.client(), ns, name};
    const apps::v1alpha1::ClusterSpec& legacy = cluster.legacy.spec;
    if (!legacy.clusterVersionRef.empty()) related.ConvertCredential(legacy);
    related.ConvertAccounts();
    related.ConvertServices(streams.out);

    const Unstoppable unstoppable;
    WriteConverted(cluster);
    Print(streams.out,
          "Cluster {0} has converted successfully, you can view the spec:\n"
          "\tkubectl get clusters.apps.dorvane.io {0} -n {1} -oyaml\n",
          name, ns);
    CleanUp(related);
  }

  // In this order: the garbage collector takes the config maps that a deleted Configuration still owns.
  static void CleanUp(const RelatedObjects& related) {
    related.NormalizeConfigMaps();
    related.DeleteConfiguration();
  }

  // A write whose answer was lost may have been carried out all the same: the cluster on the server tells.
  void WriteConverted(const ConvertedCluster& cluster) const {
    try {
      factory.client().Update(types::kClusters, ns, cluster.converted);
    } catch (const Error& error) {
      if (error.Is<Interrupted>() || !IsConverted(factory.client(), ns, name)) throw;
    }
  }
};

}  // namespace

cli::CommandPtr NewUpgradeToV1Cmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand(
      {.use = "upgrade-to-v1 [NAME]", .summary = "upgrade cluster to v1 api version.", .example = kExample});
  auto& options = command->Own<UpgradeToV1Options>(factory, streams);
  command->flags().Bool("dry-run", options.dry_run, "dry run mode");
  command->flags().Bool("no-diff", options.no_diff, "only print the new cluster yaml");
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kClusters));
  command->OnRun([&options](const Strings& args) {
    printer::FatalWithRedColor();
    options.Complete(args);
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::cluster::upgrade_to_v1
