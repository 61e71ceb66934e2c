#include "lib/kube/storage.h"
#include "lib/term/color.h"
#include "src/cmd/dorvane/commands.h"
#include "src/platform/names.h"
#include "src/platform/workload_metrics.h"
#include "src/printer/printer.h"
#include "src/printer/times.h"
#include "src/types/labels.h"
#include "src/util/installation.h"
#include "src/util/lookups.h"
#include "src/util/provider.h"
#include "src/util/string_set.h"
#include "src/util/version.h"

namespace quarx::cmd::dorvane {
namespace {

namespace api = extensions::v1alpha1;
using Resources = std::vector<kube::GroupVersionResource>;

constexpr char kExample[] = R"(
  # list workloads owned by Dorvane
  quarx dorvane status

  # list all resources owned by Dorvane, such as workloads, cluster definitions, backup template.
  quarx dorvane status --all)";

constexpr char kManagedBySelector[] = "app.kubernetes.io/managed-by=dorvane";
constexpr std::string_view kAllNamespaces;

constexpr term::Style kFaint{"2"};
constexpr term::Style kCyan{"36"};

std::string ColorReadyPods(const std::string& text) {
  const auto counts = Cut(text, "/");
  if (!counts || text == platform::kNotAvailable) return text;
  return term::Styled(counts->first == counts->second ? term::kGreen : term::kRed, text);
}

std::string ColorPhase(const std::string& phase) {
  if (phase == api::kAddonPhaseFailed) return term::Styled(term::kRed, phase);
  if (phase == api::kAddonPhaseEnabled) return term::Styled(term::kGreen, phase);
  if (phase == api::kAddonPhaseDisabled) return term::Styled(kFaint, phase);
  if (phase == api::kAddonPhaseEnabling || phase == api::kAddonPhaseDisabling) {
    return term::Styled(kCyan, phase);
  }
  return phase;
}

// The namespace, the kind and the name, then `more`.
term::Row RowOf(const Value& object, const term::Row& more = {}) {
  term::Row row = {data::GetString(object, {"metadata", "namespace"}), data::GetString(object, {"kind"}),
                   data::GetString(object, {"metadata", "name"})};
  row.insert(row.end(), more.begin(), more.end());
  return row;
}

// No failure ends the report: every section is printed, and the failures are thrown together at the end.
struct StatusOptions {
  kube::Factory& factory;
  term::Streams streams;

  bool show_all = false;

  // Empty when no installation was found, which makes the sections search all namespaces.
  std::string ns;
  std::vector<api::Addon> addons;
  std::vector<kube::ListOptions> selector_list;
  std::vector<Error> errors;

  void Complete() {
    ns = util::GetDorvaneNamespace(factory.client()).name;
    if (!ns.empty()) return;
    printer::Warning(streams.out, "Failed to find deployed Dorvane in any namespace\n");
    printer::Warning(streams.out, "Will check all namespaces for Dorvane resources left behind\n");
  }

  void Run() {
    BuildSelectorList();
    ShowK8sClusterInfos();
    ShowWorkloads();
    ShowAddons();
    if (show_all) {
      ShowGlobal("Dorvane Global Custom Resources",
                 {types::kActionSets, types::kClusterDefinitions, types::kConfigConstraints});
      ShowNamespaced("Dorvane Configurations", {kube::kConfigMaps, kube::kSecrets, kube::kServices});
      ShowGlobal("Dorvane Global RBAC", {kube::kClusterRoles, kube::kClusterRoleBindings});
      ShowNamespaced("Dorvane Namespaced RBAC", {kube::kRoles, kube::kRoleBindings, kube::kServiceAccounts});
      ShowDorvaneStorage();
      ShowHelmResources();
    }
    ThrowIfAny(errors);
  }

  Array List(std::string_view where, const Resources& resources,
             const std::vector<kube::ListOptions>& selections) {
    Array objects;
    for (Array& list : util::ListResourceByGVR(factory.client(), where, resources, selections, errors)) {
      for (Value& object : list) objects.push_back(std::move(object));
    }
    return objects;
  }

  printer::TablePrinter BeginSection(std::string_view title, const Strings& header) const {
    printer::PrintTitle(streams.out, title);
    return printer::TablePrinter(streams.out, header);
  }

  void BuildSelectorList() {
    for (const Value& object : List(kAllNamespaces, {types::kAddons}, {kube::ListOptions()})) {
      util::Attempt(errors, [&] { addons.push_back(data::Decode<api::Addon>(object, data::kShown)); });
    }
    selector_list = {{.label_selector = kManagedBySelector}};
    for (const std::string& selector : platform::BuildResourceLabelSelectors(addons)) {
      selector_list.push_back({.label_selector = selector});
    }
  }

  void ShowK8sClusterInfos() {
    const auto [versions, error] = util::GetVersionInfo(&factory.client());
    if (error) util::AppendErrIgnoreNotFound(errors, *error);
    if (!ns.empty()) {
      Print(streams.out, "Dorvane is deployed in namespace: {}{}{}\n", ns,
            versions.platform_version.empty() ? "" : ",version: ", versions.platform_version);
    }
    try {
      const util::K8sProvider provider = util::GetK8sProvider(versions.kubernetes_version, factory.client());
      if (util::IsCloud(provider)) ShowCloud(versions.kubernetes_version, provider);
    } catch (const Error& failure) {
      errors.push_back(failure.Wrap("failed to get kubernetes provider"));
    }
  }

  void ShowCloud(std::string_view version, util::K8sProvider provider) {
    auto table = BeginSection("Kubernetes Cluster", {"VERSION", "PROVIDER", "REGION", "AVAILABLE ZONES"});
    std::string region;
    util::StringSet zones;
    for (const Value& node : List(kAllNamespaces, {kube::kNodes}, {kube::ListOptions()})) {
      const StringMap labels = data::GetStringMap(node, {"metadata", "labels"});
      if (labels.empty()) continue;
      region = ValueOf(labels, types::kRegionLabel);
      zones.insert(ValueOf(labels, types::kZoneLabel));
    }
    table.AddRow({version, String(provider), region, Join(zones, ",")});
    table.Print();
  }

  void ShowWorkloads() {
    auto table = BeginSection("Dorvane Workloads", {"NAMESPACE", "KIND", "NAME", "READY PODS", "CPU(cores)",
                                                    "MEMORY(bytes)", "CREATED-AT"});
    table.SetTransformer(table.Column("READY PODS"), ColorReadyPods);
    const Array workloads =
        List(kAllNamespaces,
             {kube::kDeployments, kube::kStatefulSets, kube::kDaemonSets, kube::kJobs, kube::kCronJobs},
             selector_list);
    const auto metrics = platform::ComputeMetricByWorkloads(factory.client(), workloads, errors);
    for (size_t i = 0; i < workloads.size(); ++i) {
      util::Attempt(errors, [&] {
        const kube::Timestamp created =
            data::Decode<kube::ApiObject>(workloads[i], data::kShown).metadata.creationTimestamp;
        table.AddRow(RowOf(workloads[i], {metrics[i].ready, metrics[i].cpu, metrics[i].memory,
                                          printer::TimeFormat(created)}));
      });
    }
    table.Print();
  }

  void ShowAddons() const {
    auto table = BeginSection("Dorvane Addons", {"NAME", "STATUS", "TYPE", "PROVIDER"});
    table.SetTransformer(table.Column("STATUS"), ColorPhase);
    for (const api::Addon& addon : addons) {
      const StringMap& labels = addon.metadata.labels;
      table.AddRow({addon.metadata.name, addon.status.phase, addon.spec.type,
                    labels.contains(types::kProviderLabel) ? ValueOf(labels, types::kProviderLabel)
                                                           : platform::kNotAvailable});
    }
    table.Print();
  }

  void ShowGlobal(std::string_view title, const Resources& resources) {
    auto table = BeginSection(title, {"KIND", "NAME"});
    for (const Value& object : List(kAllNamespaces, resources, selector_list)) {
      table.AddRow({data::GetString(object, {"kind"}), data::GetString(object, {"metadata", "name"})});
    }
    table.Print();
  }

  void ShowNamespaced(std::string_view title, const Resources& resources) {
    auto table = BeginSection(title, {"NAMESPACE", "KIND", "NAME"});
    for (const Value& object : List(ns, resources, selector_list)) table.AddRow(RowOf(object));
    table.Print();
  }

  void ShowDorvaneStorage() {
    auto table = BeginSection("Dorvane Storage", {"NAMESPACE", "KIND", "NAME", "CAPACITY"});
    for (const Value& object : List(ns, {kube::kPersistentVolumeClaims}, selector_list)) {
      util::Attempt(errors, [&] {
        const kube::ResourceList capacity =
            data::Decode<kube::PersistentVolumeClaim>(object, data::kShown).status.capacity;
        table.AddRow(RowOf(object, {kube::QuantityOf(capacity, kube::kResourceStorage).String()}));
      });
    }
    table.Print();
  }

  void ShowHelmResources() {
    auto table = BeginSection("Helm Resources", {"NAMESPACE", "KIND", "NAME", "STATUS"});
    const kube::ListOptions releases{
        .label_selector = fmt::format("name in ({}),owner=helm", Join(platform::ReleaseNames(addons), ","))};
    for (const Value& record : List(ns, {kube::kConfigMaps, kube::kSecrets}, {releases})) {
      table.AddRow(RowOf(record, {data::GetString(record, {"metadata", "labels", "status"})}));
    }
    table.Print();
  }
};

}  // namespace

cli::CommandPtr NewStatusCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand(
      {.use = "status", .summary = "Show list of resource Dorvane uses or owns.", .example = kExample});
  auto& options = command->Own<StatusOptions>(factory, streams);
  command->flags()
      .Bool("all", options.show_all, "Show all resources, including configurations, storages, etc")
      .Short('A');
  command->ExpectArgs(cli::kNoArgs);
  command->OnRun([&options](const Strings&) {
    options.Complete();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
