// Storage providers, and the flags that their parameters become.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "lib/kube/factory.h"
#include "src/apis/dataprotection/v1alpha1/storage_provider.h"
#include "src/util/schema_flags.h"

namespace quarx::cmd::backuprepo {

namespace dp = quarx::dataprotection::v1alpha1;

// Both also look in the API group that providers had in earlier releases of the platform.
dp::StorageProviderSpec GetStorageProvider(const kube::Client& client, std::string_view name);
cli::Completer CompleteStorageProviders(kube::Factory& factory);

// The reading of a command line before the provider's flags are known, for Command::OnReached. It sets the
// common flags and those of the connection, so the provider comes from the cluster that they name.
class FirstPass {
 public:
  FirstPass(cli::Command& command, const kube::Factory& factory, const Strings& words);

  const Strings& args() const { return args_; }

  // For a command line that does not tell the provider: the help gets `note`, and the run step is reached, to
  // say what is missing, even past flags that are unknown.
  void DoWithoutProviderFlags(std::string note) const;

  enum class Parameters { kAll, kCredentials };

  // Adds a flag for each of the parameters that `fetch` gives, or for each of its credentials, named as among
  // all of them and beside the flags `named_beside` as well as the command's; one named like a global flag,
  // which keeps its meaning, goes by "<name>-fork", and so does a credential named like a flag of the
  // command's, and a plain parameter named like one of them that takes other values than the flag.
  // The help of a fork names its parameter. Completion does without them after a failure.
  util::PropertyPaths DeclareProviderFlags(const std::function<dp::ParametersSchema()>& fetch,
                                           Parameters which = Parameters::kAll,
                                           const cli::FlagSet* named_beside = nullptr) const;

 private:
  void CheckAssumedValues() const;

  cli::Command& command_;
  bool completing_;
  Strings args_;
  // The unknown flags whose next word was taken for their value, although it looks like a shorthand.
  Strings assumed_to_take_values_;
};

// The texts of a provider's parameters, by their names in its schema.
struct ProviderValues {
  StringMap config;
  StringMap credential;
};

// Throws when the values do not fit the schema, after a line for each that shows no credential.
ProviderValues ReadProviderFlags(const cli::Command& command, const dp::ParametersSchema& parameters,
                                 const util::PropertyPaths& flags, util::WhichFlags which, std::ostream& err);

}  // namespace quarx::cmd::backuprepo
