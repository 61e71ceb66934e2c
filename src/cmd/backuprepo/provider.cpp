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

// The global flags keep their meaning, so a parameter of one of their names goes by "<name>-fork", and no
// flag fills two parameters. A flag of create's fills a plain parameter of its name only where it takes the
// same values. A credential's value must never reach the plain config nor the repository's spec, so a
// credential takes no flag of the command's either.
const util::FlagNaming kParameterNaming{.inherited = util::InheritedNames::kFork,
                                        .shared = util::SharedNames::kFork};

// A flag that goes by another name than its parameter's says which one it fills.
void NameTheParametersOfForks(cli::FlagSet& flags, const util::PropertyPaths& paths) {
  for (const auto& [name, properties] : paths) {
    const std::string parameter = Join(properties.front(), ".");
    cli::Flag* flag = flags.Find(name);
    if (flag == nullptr || util::KebabCase(parameter) == name) continue;
    const std::string note = fmt::format("Fills the parameter {}.", parameter);
    flag->Usage(flag->usage().empty() ? note : fmt::format("{} {}", flag->usage(), note));
  }
}

// A long one that has no value yet.
bool IsUnknownFlag(const cli::Command& command, std::string_view word) {
  return word.size() > 2 && word.starts_with("--") && !Contains(word, "=") &&
         command.FindFlag(word.substr(2)) == nullptr;
}

// "-sX", but not "-s" or "-s=X", which are hardly anyone's credential.
bool LooksLikeShorthands(std::string_view word) {
  return word.size() > 2 && word[0] == '-' && word[1] != '-' && word[2] != '=';
}

// A parameter without a default gets the empty value of its type, which an enum or a bound may rule out.
bool HasNoUsableValue(const cli::Flag& flag, const Value& property) {
  return !flag.given() && data::Find(property, {"default"}) == nullptr &&
         !data::Schema(property, data::Dialect::kJsonSchema).Validate(util::ReadFlag(flag)).empty();
}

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
                        const util::PropertyPaths& flags, std::ostream& err) {
  // Unlike the other dialect, this one never quotes the value in a description.
  const auto violations = data::Schema(schema, data::Dialect::kJsonSchema).Validate(document);
  for (const data::Violation& violation : violations) {
    Print(err, "invalid value \"{}\" for \"--{}\": {}\n",
          ShowsCredential(violation, credential) ? "***" : data::FormatValue(violation.value),
          util::FlagOf(flags, violation.field).value_or(util::KebabCase(violation.field)),
          violation.description);
  }
  if (!violations.empty()) throw Error("invalid flags");
}

}  // namespace

dp::StorageProviderSpec GetStorageProvider(const kube::Client& client, std::string_view name) {
  for (const kube::Resource& resource : kProviderResources) {
    if (auto provider = client.Find<dp::StorageProvider>(resource, "", name)) {
      return std::move(provider->spec);
    }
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

// In "--secret-key -sX", a credential must not pass for the address of the server.
FirstPass::FirstPass(cli::Command& command, const kube::Factory& factory, const Strings& words)
    : command_(command), completing_(factory.impatient()) {
  Strings unambiguous;
  for (const std::string& word : words) {
    if (!unambiguous.empty() && IsUnknownFlag(command, unambiguous.back()) && LooksLikeShorthands(word)) {
      assumed_to_take_values_.push_back(unambiguous.back().substr(2));
      unambiguous.back() += "=" + word;
    } else {
      unambiguous.push_back(word);
    }
  }
  args_ = command.PreParse(unambiguous);
}

void FirstPass::DoWithoutProviderFlags(std::string note) const {
  command_.info().description = std::move(note);
  if (!completing_) command_.DisableFlagParsing();
}

util::PropertyPaths FirstPass::DeclareProviderFlags(const std::function<dp::ParametersSchema()>& fetch,
                                                    Parameters which,
                                                    const cli::FlagSet* named_beside) const {
  util::PropertyPaths paths;
  const auto declare = [&] {
    const dp::ParametersSchema parameters = WithContext("get openAPIV3Schema failed", fetch);
    util::FlagNaming naming = kParameterNaming;
    naming.apart = parameters.credentialFields;
    naming.own_like = named_beside;
    if (which == Parameters::kCredentials) {
      for (const auto& property : data::GetObject(parameters.openAPIV3Schema, {"properties"})) {
        const std::string name(property.key());
        if (!Contains(parameters.credentialFields, name)) naming.without_flags.push_back(name);
      }
    }
    paths = util::BuildFlagsBySchema(command_, parameters.openAPIV3Schema, naming);
    NameTheParametersOfForks(command_.flags(), paths);
    for (const std::string& field : parameters.credentialFields) {
      if (const std::optional<std::string> flag = util::FlagOf(paths, field)) {
        command_.flags().Find(*flag)->Sensitive();
      }
    }
  };
  if (completing_) {
    util::IgnoreFailure(declare);
    return paths;
  }
  declare();
  CheckAssumedValues();
  return paths;
}

// After a switch the word was a shorthand after all, and may have named another cluster than the one in use.
void FirstPass::CheckAssumedValues() const {
  for (const std::string& name : assumed_to_take_values_) {
    const cli::Flag* flag = command_.FindFlag(name);
    if (flag != nullptr && flag->bare_value()) {
      throw Error("the word after --{0} is ambiguous, please write --{0}=true", name);
    }
  }
}

ProviderValues ReadProviderFlags(const cli::Command& command, const dp::ParametersSchema& parameters,
                                 const util::PropertyPaths& flags, util::WhichFlags which,
                                 std::ostream& err) {
  const Value& schema = parameters.openAPIV3Schema;
  if (schema.is_null()) return {};
  // The repository's config and its Secret hold a text for each parameter.
  util::RefuseGivenFieldFlags(command.flags(), flags);
  const Map<const cli::Flag*> chosen = util::FlagsToValues(command.flags(), which);
  ProviderValues values;
  Object typed;
  for (const auto& property : data::GetObject(schema, {"properties"})) {
    const std::string name(property.key());
    const std::optional<std::string> flag_name = util::FlagOf(flags, name);
    const auto found = flag_name ? chosen.find(*flag_name) : chosen.end();
    if (found == chosen.end() || HasNoUsableValue(*found->second, property.value())) continue;
    const cli::Flag& flag = *found->second;
    (Contains(parameters.credentialFields, name) ? values.credential : values.config)[name] = flag.text();
    typed[name] = util::ReadFlag(flag);
  }
  CheckAgainstSchema(schema, typed, values.credential, flags, err);
  return values;
}

}  // namespace quarx::cmd::backuprepo
