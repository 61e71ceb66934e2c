#include "lib/base/encoding.h"
#include "lib/kube/secret.h"
#include "lib/kube/status.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"
#include "src/cmd/backuprepo/backuprepo.h"
#include "src/cmd/backuprepo/defaults.h"
#include "src/cmd/backuprepo/provider.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/util/errors.h"
#include "src/util/installation.h"

namespace quarx::cmd::backuprepo {
namespace {

constexpr char kNote[] =
    "Note: This help information only shows the common flags for creating a\n"
    "backup repository, to show provider-specific flags, please specify\n"
    "the --provider flag. For example:\n"
    "\n"
    "    quarx backuprepo create --provider s3 --help";

constexpr char kExample[] = R"(
  # Create a default backup repository using S3 as the backend
  quarx backuprepo create \
    --provider s3 \
    --region us-west-1 \
    --bucket test-dv-backup \
    --access-key-id <ACCESS KEY> \
    --secret-access-key <SECRET KEY> \
    --default

  # Create a non-default backup repository with a specified name
  quarx backuprepo create my-backup-repo \
    --provider s3 \
    --region us-west-1 \
    --bucket test-dv-backup \
    --access-key-id <ACCESS KEY> \
    --secret-access-key <SECRET KEY>

  # Create a backup repository with a sub-path to isolate different repositories
  quarx backuprepo create my-backup-repo \
    --provider s3 \
    --region us-west-1 \
    --bucket test-dv-backup \
    --access-key-id <ACCESS KEY> \
    --secret-access-key <SECRET KEY> \
    --path-prefix dev/team1

  # Create a backup repository with a FTP backend
  quarx backuprepo create \
    --provider ftp \
    --ftp-host=<HOST or IP> \
    --ftp-port=21 \
    --ftp-user=<FTP USER> \
    --ftp-password=<PASSWORD>)";

// The server answered, and wrote nothing.
bool WasRefused(const Error& error) {
  const auto* status = error.Find<kube::Status>();
  return status != nullptr && status->code >= 400 && status->code < 500 && !kube::IsConflict(error) &&
         !kube::IsAlreadyExists(error);
}

Strings AccessMethods() { return {dp::kAccessMethodMount, dp::kAccessMethodTool}; }
Strings ReclaimPolicies() { return {"Retain", "Delete"}; }

// ["Mount" "Tool"]
std::string QuoteList(Strings items) {
  for (std::string& item : items) item = Quote(item);
  return FormatList(items);
}

kube::Quantity ParseCapacity(std::string_view text) {
  kube::Quantity capacity = kube::Quantity::Parse(text);
  if (capacity < kube::Quantity()) throw Error("must not be negative");
  return capacity;
}

// The preferred one is the last.
Strings SupportedAccessMethods(const dp::StorageProviderSpec& provider) {
  Strings methods;
  if (!provider.storageClassTemplate.empty() || !provider.persistentVolumeClaimTemplate.empty()) {
    methods.emplace_back(dp::kAccessMethodMount);
  }
  if (!provider.toolConfigTemplate.empty()) methods.emplace_back(dp::kAccessMethodTool);
  return methods;
}

class CreateOptions {
 public:
  CreateOptions(kube::Factory& factory, const term::Streams& streams) : factory_(factory), streams_(streams) {
    repo_.spec.pvReclaimPolicy = "Retain";
  }

  void AddFlags(cli::FlagSet& flags) {
    dp::BackupRepoSpec& spec = repo_.spec;
    flags
        .String("access-method", spec.accessMethod,
                R"(Specify the access method for the backup repository, "Tool" is preferred if )"
                "not specified. options: " +
                    QuoteList(AccessMethods()))
        .Choices(AccessMethods());
    flags.String("provider", spec.storageProviderRef, "Specify storage provider")
        .Required()
        .Restricted()
        .Completion(CompleteStorageProviders(factory_));
    flags.Bool("default", is_default_, "Specify whether to set the created backup repository as default");
    flags
        .String("pv-reclaim-policy", spec.pvReclaimPolicy,
                "Specify the reclaim policy for PVs created by this backup repository, the value can be "
                R"("Retain" or "Delete". This option only takes effect when --access-method="Mount".)")
        .Choices(ReclaimPolicies());
    // A quantity.
    flags
        .String("volume-capacity", volume_capacity_,
                "Specify the capacity of the new created PVC. This option only takes effect when "
                R"(--access-method="Mount".)")
        .Restricted();
    flags.String("path-prefix", spec.pathPrefix, "Specify the prefix of the path for storing backup files.");
  }

  void AddProviderFlags(cli::Command& command, const Strings& words) {
    const FirstPass pass(command, factory_, words);
    if (provider_name().empty()) return pass.DoWithoutProviderFlags(kNote);
    command.info().example.clear();
    provider_flags_ = pass.DeclareProviderFlags([&] {
      provider_ = GetStorageProvider(factory_.client(), provider_name());
      return parameters();
    });
  }

  void Complete(const cli::Command& command, const Strings& args) {
    if (provider_name().empty()) throw Error("please specify the --provider flag");
    ProviderValues values =
        ReadProviderFlags(command, parameters(), provider_flags_, util::WhichFlags::kAll, streams_.err);
    repo_.spec.config = std::move(values.config);
    credential_ = std::move(values.credential);
    if (!args.empty()) repo_.metadata.name = args.front();
    if (repo_.metadata.name.empty()) repo_.metadata.generateName = "backuprepo-";
    if (is_default_) repo_.metadata.annotations[types::kDefaultBackupRepoAnnotation] = "true";
  }

  void Validate() {
    ChooseAccessMethod();
    if (!Contains(ReclaimPolicies(), repo_.spec.pvReclaimPolicy)) {
      throw Error(R"(invalid --pv-reclaim-policy "{}", the value must be one of {})",
                  repo_.spec.pvReclaimPolicy, QuoteList(ReclaimPolicies()));
    }
    repo_.spec.volumeCapacity =
        WithContext(fmt::format(R"(invalid --volume-capacity "{}", err)", volume_capacity_),
                    [&] { return ParseCapacity(volume_capacity_); });
    CheckOtherRepos();
  }

  void Run() {
    const UninterruptedRun uninterrupted;

    if (!credential_.empty()) {
      repo_.spec.credential =
          WithContext("create credential secret failed", [&] { return CreateCredentialSecret(); });
    }
    const auto written_from = std::chrono::steady_clock::now();
    const dp::BackupRepo created = CreateRepo();
    if (repo_.spec.credential) SetSecretOwnership(*repo_.spec.credential, created);
    // Another run may have made a repository default since the check.
    if (is_default_) {
      SettleDefault(factory_.client(), created,
                    {.what = fmt::format("the BackupRepo \"{}\" made by this run", created.metadata.name),
                     .written_from = written_from,
                     .refusal = DefaultExists,
                     .take_back = [&](const Error& refusal) { TakeBack(refusal, created); },
                     .remedy = "quarx backuprepo update NAME --default"});
    }
    Print(streams_.out, "Successfully create backup repo \"{}\".\n", created.metadata.name);
  }

 private:
  const std::string& provider_name() const { return repo_.spec.storageProviderRef; }
  dp::ParametersSchema parameters() const {
    return provider_.parametersSchema.value_or(dp::ParametersSchema());
  }

  void ChooseAccessMethod() {
    const Strings supported = SupportedAccessMethods(provider_);
    if (supported.empty()) {
      throw Error(R"(invalid provider "{}", it doesn't support any access method)", provider_name());
    }
    std::string& method = repo_.spec.accessMethod;
    if (method.empty()) method = supported.back();
    if (Contains(supported, method)) return;
    throw Error(R"(provider "{}" doesn't support "{}" access method, supported methods: {})", provider_name(),
                method, QuoteList(supported));
  }

  void CheckOtherRepos() const {
    const kube::Client& client = factory_.client();
    const std::string& name = repo_.metadata.name;
    if (!name.empty() && client.Find(types::kBackupRepos, "", name)) {
      throw Error(R"(BackupRepo "{}" is already exists)", name);
    }
    if (!is_default_) return;
    for (const dp::BackupRepo& other : client.List<dp::BackupRepo>()) {
      if (other.IsMarkedDefault()) throw DefaultExists(other.metadata.name);
    }
  }

  static Error DefaultExists(std::string_view other) {
    return Error(
        "there is already a default backup repo \"{0}\", please don't specify the --default flag,\n"
        "\tor set \"{0}\" as non-default first",
        other);
  }

  // Deletes the repository of this run and its Secret. Where that fails, the refusal says what may be left.
  void TakeBack(const Error& refusal, const dp::BackupRepo& created) const {
    const std::string& name = created.metadata.name;
    if (const auto left =
            util::FailureOf([&] { factory_.client().DeleteIfExists(types::kBackupRepos, "", name); })) {
      throw WithNote(refusal, fmt::format("the BackupRepo \"{}\" made by this run may be left as a default "
                                          "(deleting it failed: {})",
                                          name, *left));
    }
    if (const auto& secret = repo_.spec.credential) DeleteSecret(refusal, secret->namespace_, secret->name);
  }

  // Beside the platform or, where that cannot be found, in the namespace in effect.
  kube::SecretReference CreateCredentialSecret() const {
    const kube::Client& client = factory_.client();
    const std::string platform_namespace = util::GetDorvaneNamespace(client).name;
    kube::Secret secret;
    secret.metadata.generateName = "dv-backuprepo-";
    secret.metadata.namespace_ = platform_namespace.empty() ? factory_.Namespace() : platform_namespace;
    secret.metadata.labels[types::kBackupRepoCredentialLabel] = run_mark_;
    secret.type = kube::kSecretTypeOpaque;
    for (const auto& [field, text] : credential_) secret.data[field] = {text};
    const std::string namespace_ = secret.metadata.namespace_;
    try {
      const kube::Secret created = client.Create(std::move(secret));
      return {.name = created.metadata.name, .namespace_ = created.metadata.namespace_};
    } catch (const Error& error) {
      // The Secret may have been written although its answer was lost.
      const std::string selector = fmt::format("{}={}", types::kBackupRepoCredentialLabel, run_mark_);
      std::vector<kube::Secret> written;
      if (const auto failure = util::FailureOf(
              [&] { written = client.List<kube::Secret>(namespace_, {.label_selector = selector}); })) {
        throw WithNote(error, fmt::format("a Secret labelled {} may be left in namespace {} (looking for "
                                          "it failed: {})",
                                          selector, namespace_, *failure));
      }
      for (const kube::Secret& left : written) DeleteSecret(error, namespace_, left.metadata.name);
      throw;
    }
  }

  dp::BackupRepo CreateRepo() const {
    const kube::Client& client = factory_.client();
    try {
      return client.Create(repo_);
    } catch (const Error& error) {
      const Error failure = error.Wrap("create BackupRepo object failed");
      const std::optional<kube::SecretReference>& secret = repo_.spec.credential;
      if (!secret) throw failure;
      // The repository may have been written although its answer was lost, and then it needs the Secret. A
      // refusal says that it was not, but for a conflict, which may be with what this run wrote.
      if (!WasRefused(error)) {
        std::optional<dp::BackupRepo> written;
        if (const auto lookup = util::FailureOf([&] { written = FindRepoNaming(*secret); })) {
          throw WithNote(failure, MayHaveBeenCreated(*secret, *lookup));
        }
        if (written) return std::move(*written);
      }
      DeleteSecret(failure, secret->namespace_, secret->name);
      throw failure;
    }
  }

  // The Secret of a run that failed. Where it cannot be deleted, the failure says that it may be left.
  void DeleteSecret(const Error& failure, const std::string& ns, const std::string& name) const {
    if (const auto left =
            util::FailureOf([&] { factory_.client().DeleteIfExists(kube::kSecrets, ns, name); })) {
      throw WithNote(failure,
                     fmt::format("the Secret {}/{} may be left (deleting it failed: {})", ns, name, *left));
    }
  }

  // The repository of this run, found by its name or, for a generated one, by the Secret that only this run
  // made. Throws where it cannot be told whether there is one.
  std::optional<dp::BackupRepo> FindRepoNaming(const kube::SecretReference& secret) const {
    const kube::Client& client = factory_.client();
    const auto names_secret = [&](const dp::BackupRepo& repo) {
      const std::optional<kube::SecretReference>& credential = repo.spec.credential;
      return credential && credential->name == secret.name && credential->namespace_ == secret.namespace_;
    };
    std::optional<dp::BackupRepo> found;
    if (const std::string& name = repo_.metadata.name; !name.empty()) {
      found = client.Find<dp::BackupRepo>("", name);
    } else {
      for (dp::BackupRepo& repo : client.List<dp::BackupRepo>()) {
        if (names_secret(repo)) found = std::move(repo);
      }
    }
    if (!found || !names_secret(*found)) return std::nullopt;
    return found;
  }

  // What may be left where the lookup after a lost answer failed, and how to find it.
  std::string MayHaveBeenCreated(const kube::SecretReference& secret, const Error& lookup) const {
    const std::string& name = repo_.metadata.name;
    const std::string repo = name.empty() ? "a BackupRepo" : "BackupRepo " + Quote(name);
    const std::string note = fmt::format(
        "{} may have been created all the same (looking for it failed: {}), so its credential "
        "secret {}/{} was kept",
        repo, lookup, secret.namespace_, secret.name);
    if (!name.empty()) return note;
    return note +
           "; find it with: kubectl get backuprepos -o "
           "custom-columns=NAME:.metadata.name,SECRET:.spec.credential.name";
  }

  // The repository works without that, so a failure is only a warning.
  void SetSecretOwnership(const kube::SecretReference& secret, const dp::BackupRepo& owner) const {
    const kube::Resource& repos = dp::BackupRepo::kResource;
    const kube::OwnerReference reference{repos.ApiVersion(), std::string(repos.kind), owner.metadata.name,
                                         owner.metadata.uid};
    Value patch;
    data::Set(patch, {"metadata", "ownerReferences"}, data::Encode(std::vector{reference}));
    data::Set(patch, {"metadata", "labels", types::kBackupRepoCredentialLabel}, Value(nullptr));
    try {
      factory_.client().Patch(kube::kSecrets, secret.namespace_, secret.name, kube::PatchType::kMerge, patch);
    } catch (const Error& error) {
      printer::Warning(streams_.err,
                       "failed to set the owner of the credential secret {}/{}, so it will not be deleted "
                       "with the repository: {}\n",
                       secret.namespace_, secret.name, error);
    }
  }

  kube::Factory& factory_;
  term::Streams streams_;
  bool is_default_ = false;
  std::string volume_capacity_ = "100Gi";
  dp::StorageProviderSpec provider_;
  util::PropertyPaths provider_flags_;
  dp::BackupRepo repo_;
  StringMap credential_;
  // The value of the label that marks the Secret of this run.
  std::string run_mark_ = HexEncode(RandomBytes(8));
};

}  // namespace

cli::CommandPtr NewCreateCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command =
      cli::NewCommand({.use = "create [NAME]", .summary = "Create a backup repository", .example = kExample});
  auto& options = command->Own<CreateOptions>(factory, streams);
  options.AddFlags(command->flags());
  command->OnReached(
      [&options, &self = *command](const Strings& words) { options.AddProviderFlags(self, words); });
  command->OnRun([&options, &self = *command](const Strings& args) {
    options.Complete(self, args);
    options.Validate();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::backuprepo
