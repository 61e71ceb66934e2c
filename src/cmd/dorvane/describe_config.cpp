#include "src/cmd/dorvane/commands.h"
#include "src/platform/names.h"
#include "src/platform/options.h"
#include "src/printer/describe.h"
#include "src/util/helm/install.h"
#include "src/util/installation.h"

namespace quarx::cmd::dorvane {
namespace {

constexpr char kExample[] = R"(
  # Describe the Dorvane config.
  quarx dorvane describe-config

  # Describe all the Dorvane configs
  quarx dorvane describe-config --all

  # Describe the desired Dorvane configs by filter conditions
  quarx dorvane describe-config --filter=addonController,affinity)";

constexpr std::string_view kDefaultFilter = "addonController,dataProtection,affinity,tolerations";

// A plain value that stands on the way, where a map was expected, is masked as well.
void EncryptNodeData(Object& parent, std::span<const std::string> keys) {
  Value* value = parent.if_contains(keys.front());
  if (value == nullptr) return;
  if (keys.size() == 1 || value->is_primitive()) {
    *value = platform::kMask;
  } else if (Object* child = value->if_object()) {
    EncryptNodeData(*child, keys.subspan(1));
  }
}

struct DescribeConfigOptions {
  platform::Options common;

  printer::Format format = printer::Format::kTable;
  bool all = false;
  std::string filter;

  void Complete() {
    common.Complete();
    std::string& ns = common.helm_cfg.namespace_;
    if (ns.empty()) ns = util::GetDorvaneNamespace(common.client()).OrThrow();
  }

  void Run() const {
    const Object values = GetHelmValues();
    printer::PrintHelmValues(all ? values : PruningConfigResults(values), format, common.streams.out);
  }

  // Without the sections of the add-ons, and without credentials.
  Object GetHelmValues() const {
    Object values = util::helm::GetValues(platform::kReleaseName, common.helm_cfg);
    for (const auto& addon : common.client().List<kube::ApiObject>(types::kAddons, "")) {
      values.erase(addon.metadata.name);
    }
    for (const std::string_view path : platform::kSecretPaths) EncryptNodeData(values, Split(path, "."));
    return values;
  }

  Object PruningConfigResults(const Object& values) const {
    Object kept;
    for (const std::string& key : Split(filter.empty() ? kDefaultFilter : filter, ",")) {
      const Value* value = values.if_contains(key);
      kept.emplace(key, value != nullptr ? *value : Value());
    }
    return kept;
  }
};

}  // namespace

cli::CommandPtr NewDescribeConfigCmd(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "describe-config", .summary = "Describe Dorvane config.", .example = kExample});
  auto& options = command->Own<DescribeConfigOptions>(factory, streams);
  cli::FlagSet& flags = command->flags();
  printer::AddOutputFlag(flags, options.format);
  AddNamespaceFlag(flags, options.common.namespace_);
  flags.Bool("all", options.all, "show all dorvane configs value").Short('A');
  flags.String("filter", options.filter,
               "filter the desired dorvane configs, multiple filtered strings are comma separated");
  command->ExpectArgs(cli::kNoArgs);
  command->OnRun([&options](const Strings&) {
    options.Complete();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::dorvane
