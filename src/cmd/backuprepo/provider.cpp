#include "src/cmd/backuprepo/provider.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/data/schema.h"
#include "src/util/completion.h"
#include "src/util/errors.h"
#include "src/util/names.h"

namespace quarx::cmd::backuprepo {
namespace {

// In the order in which they are asked.
constexpr kube::Resource kProviderResources[] = {
    types::kStorageProviders,
    {"storage.dorvane.io", "v1alpha1", "StorageProvider", "storageproviders", kube::Scope::kCluster},
};

bool ShowsCredential(const data::Violation& violation, const StringMap& credential) {
  const std::string shown = data::FormatValue(violation.value);
  return std::ranges::any_of(credential, [&](const auto& entry) {
    const auto& [field, text] = entry;
    const bool is_or_holds_field = violation.field == field || violation.field.starts_with(field + ".") ||
                                   data::Find(violation.value, {field}) != nullptr;
    return is_or_holds_field || (!text.empty() && Contains(shown, text));
  });
}

void CheckAgainstSchema(const Value& schema, const Value& document, const StringMap& credential,
                        std::ostream& err) {
  // Unlike the other dialect, this one never quotes the value in a description.
  const auto violations = data::Schema(schema, data::Dialect::kJsonSchema).Validate(document);
  for (const data::Violation& violation : violations) {
    Print(err, "invalid value \"{}\" for \"--{}\": {}\n",
          ShowsCredential(violation, credential) ? "***" : data::FormatValue(violation.value),
          util::KebabCase(violation.field), violation.description);
  }
  if (!violations.empty()) throw Error("invalid flags");
}

}  // namespace

dp::StorageProviderSpec GetStorageProvider(const kube::Client& client, std::string_view name) {
  for (const kube::Resource& resource : kProviderResources) {
    if (auto provider = client.Find<dp::StorageProvider>(resource, "", name))
      return std::move(provider->spec);
  }
  throw Error(R"(storage provider "{}" is not found)", name);
}

cli::Completer CompleteStorageProviders(kube::Factory& factory) {
  return [&factory](const cli::CompletionRequest& request) {
    Strings names;
    for (const kube::Resource& resource : kProviderResources) {
      util::IgnoreFailure([&] { names = util::CompGetResourceWithLabels(factory, resource, {}, request); });
      if (!names.empty()) break;
    }
    return names;
  };
}

void DoWithoutProviderFlags(cli::Command& command, const kube::Factory& factory, std::string note) {
  command.info().description = std::move(note);
  const bool completing = factory.impatient();
  if (!completing) command.DisableFlagParsing();
}

void DeclareProviderFlags(cli::Command& command, const kube::Factory& factory,
                          const std::function<dp::ParametersSchema()>& fetch) {
  const auto declare = [&] {
    dp::ParametersSchema parameters;
    util::BuildFlagsWithOpenAPISchema(command, [&] {
      parameters = fetch();
      return parameters.openAPIV3Schema;
    });
    for (const std::string& field : parameters.credentialFields) {
      if (cli::Flag* flag = command.flags().Find(util::KebabCase(field))) flag->Sensitive();
    }
  };
  const bool completing = factory.impatient();
  if (completing) return util::IgnoreFailure(declare);
  declare();
}

ProviderValues ReadProviderFlags(const cli::Command& command, const dp::ParametersSchema& parameters,
                                 util::WhichFlags which, std::ostream& err) {
  const Value& schema = parameters.openAPIV3Schema;
  if (schema.is_null()) return {};
  const Map<const cli::Flag*> flags = util::FlagsToValues(command.flags(), which);
  ProviderValues values;
  Object typed;
  for (const auto& property : data::GetObject(schema, {"properties"})) {
    const std::string name(property.key());
    const auto found = flags.find(util::KebabCase(name));
    if (found == flags.end()) continue;
    const cli::Flag& flag = *found->second;
    (Contains(parameters.credentialFields, name) ? values.credential : values.config)[name] = flag.text();
    typed[name] = util::ReadFlag(flag);
  }
  CheckAgainstSchema(schema, typed, values.credential, err);
  return values;
}

}  // namespace quarx::cmd::backuprepo
