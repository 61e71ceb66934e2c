#include "src/plugin/validation.h"

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/data/json.h"

namespace quarx::plugin {
namespace {

constexpr std::string_view kApiVersion = "krew.googlecontainertools.github.com/v1alpha2";
constexpr std::string_view kKind = "Plugin";

std::string Describe(const Platform& platform) {
  return fmt::format("{{URI:{} Sha256:{} Selector:{} Files:{} Bin:{}}}", platform.uri, platform.sha256,
                     platform.selector ? data::ToJson(data::Encode(*platform.selector)) : "nil",
                     plugin::Describe(platform.files), platform.bin);
}

void ValidateFiles(const data::NullableList<FileOperation>& files) {
  if (files.present() && files.empty()) throw Error("`files` is empty, set it");
  for (const FileOperation& operation : files) {
    if (operation.from.empty()) throw Error("`from` field is unset");
    if (operation.to.empty()) throw Error("`to` field is unset");
  }
}

void ValidateSelectorKey(std::string_view key) {
  if (key != "os" && key != "arch") throw Error("key {} not supported", Quote(key));
}

void ValidateSelector(const std::optional<PlatformSelector>& selector) {
  if (!selector) throw Error("nil selector is not supported");
  const auto& [labels, expressions] = *selector;
  if (!labels.present() && expressions.empty()) throw Error("empty selector is not supported");
  for (const auto& [key, value] : labels) ValidateSelectorKey(key);
  for (const kube::LabelSelectorRequirement& expression : expressions) ValidateSelectorKey(expression.key);
  if (labels.present() && labels.empty()) throw Error("`matchLabels` specified but empty");
  if (expressions.present() && expressions.empty()) throw Error("`matchExpressions` specified but empty");
}

void ValidatePlatform(const Platform& platform) {
  if (platform.uri.empty()) throw Error("`uri` is unset");
  if (platform.sha256.empty()) throw Error("`sha256` sum is unset");
  if (platform.bin.empty()) throw Error("`bin` is unset");
  WithContext("`files` is invalid", [&] { ValidateFiles(platform.files); });
  WithContext("invalid platform selector", [&] { ValidateSelector(platform.selector); });
}

void ValidateSpec(const PluginSpec& spec) {
  if (spec.shortDescription.empty()) throw Error("should have a short description");
  if (spec.platforms.empty()) throw Error("should have a platform");
  if (spec.version.empty()) throw Error("should have a version");
  WithContext("failed to parse version", [&] { ParseVersion(spec.version); });
  for (const Platform& platform : spec.platforms) {
    try {
      ValidatePlatform(platform);
    } catch (const Error& error) {
      throw error.Wrap("platform ({}) is badly constructed", Describe(platform));
    }
  }
}

}  // namespace

SemVer ParseVersion(std::string_view text) {
  if (!text.starts_with('v')) throw Error("version string {} does not start with 'v'", Quote(text));
  return SemVer::ParseStrict(text);
}

void ValidatePlugin(std::string_view expected_name, const Plugin& plugin) {
  if (plugin.apiVersion != kApiVersion) {
    throw Error(
        "plugin manifest has apiVersion={}, not supported in this version of krew (try updating plugin index "
        "or install a newer version of krew)",
        Quote(plugin.apiVersion));
  }
  if (plugin.kind != kKind) {
    throw Error("plugin manifest has kind={}, but only {} is supported", Quote(plugin.kind), Quote(kKind));
  }
  if (plugin.name() != expected_name) {
    throw Error("plugin manifest has name={}, but expected {}", Quote(plugin.name()), Quote(expected_name));
  }
  if (!IsPlainName(plugin.name())) throw Error("the plugin name {} is not allowed", Quote(plugin.name()));
  ValidateSpec(plugin.spec);
}

}  // namespace quarx::plugin
