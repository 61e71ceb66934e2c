#include "lib/kube/secret.h"
#include "src/apis/dataprotection/v1alpha1/backup_repo.h"
#include "src/cmd/backuprepo/backuprepo.h"
#include "src/cmd/backuprepo/defaults.h"
#include "src/cmd/backuprepo/provider.h"
#include "src/printer/printer.h"
#include "src/types/labels.h"
#include "src/util/completion.h"
#include "src/util/errors.h"

namespace quarx::cmd::backuprepo {
namespace {

constexpr char kNote[] =
    "Note: This help information only shows the common flags for updating a\n"
    "backup repository, to show provider-specific flags, please specify\n"
    "the name of the backup repository to update. For example:\n"
    "\n"
    "    quarx backuprepo update my-backuprepo --help";

// Each credential can be changed by itself.
dp::ParametersSchema WithoutRequired(dp::ParametersSchema parameters) {
  if (!parameters.openAPIV3Schema.is_null()) data::Remove(parameters.openAPIV3Schema, {"required"});
  return parameters;
}

class UpdateOptions {
 public:
  UpdateOptions(kube::Factory& factory, const term::Streams& streams)
      : factory_(factory), streams_(streams) {}

  void AddFlags(cli::FlagSet& flags) {
    flags.Bool("default", is_default_, "Specify whether to set the created backup repo as default");
  }

  void AddProviderFlags(cli::Command& command, const Strings& words) {
    const FirstPass pass(command, factory_, words);
    if (pass.args().empty()) return pass.DoWithoutProviderFlags(kNote);
    const std::string& name = pass.args().front();
    // A credential goes by the flag that create gives it, beside create's own flags.
    const cli::CommandPtr create = NewCreateCommand(factory_, streams_);
    provider_flags_ = pass.DeclareProviderFlags(
        [&] {
          const kube::Client& client = factory_.client();
          repo_ = client.Find<dp::BackupRepo>("", name);
          if (!repo_) throw Error(R"(backup repository "{}" is not found)", name);
          const dp::StorageProviderSpec provider = GetStorageProvider(client, repo_->spec.storageProviderRef);
          if (provider.parametersSchema) parameters_ = WithoutRequired(*provider.parametersSchema);
          return parameters_;
        },
        FirstPass::Parameters::kCredentials, &create->flags());
  }

  void Complete(const cli::Command& command, const Strings& args) {
    // The names differ when the first pass took the real one for the value of a provider's switch.
    if (!repo_ || args.empty() || args.front() != repo_->metadata.name) {
      throw Error("please specify the name of the backup repository to update");
    }
    credential_ =
        ReadProviderFlags(command, parameters_, provider_flags_, util::WhichFlags::kGiven, streams_.err)
            .credential;
    default_given_ = command.FlagGiven("default");
  }

  void Validate() const {
    if (!credential_.empty() && !repo_->spec.credential) {
      throw Error(R"(backup repository "{}" has no credential Secret to update)", repo_->metadata.name);
    }
    if (!is_default_) return;
    for (const dp::BackupRepo& other : factory_.client().List<dp::BackupRepo>()) {
      if (other.metadata.name == repo_->metadata.name || !other.IsMarkedDefault()) continue;
      throw DefaultExists(other.metadata.name);
    }
  }

  void Run() const {
    if (!credential_.empty()) UpdateCredentialSecret(*repo_->spec.credential);
    if (default_given_) UpdateDefaultAnnotation();
    streams_.out << "Updated.\n";
  }

 private:
  void UpdateCredentialSecret(const kube::SecretReference& reference) const {
    const kube::Client& client = factory_.client();
    const auto secret = client.Get<kube::Secret>(reference.namespace_, reference.name);
    Value patch;
    for (const auto& [field, text] : credential_) {
      if (secret.data.contains(field) && secret.DataOf(field) == text) continue;
      data::Set(patch, {"data", field}, kube::Bytes{text}.ToValue());
    }
    if (patch.is_null()) return;
    client.Patch(kube::kSecrets, reference.namespace_, reference.name, kube::PatchType::kMerge, patch);
  }

  static Error DefaultExists(std::string_view other) {
    return Error(
        R"(there is already a default backup repository "{0}", please set "{0}" as non-default first)",
        other);
  }

  void UpdateDefaultAnnotation() const {
    const bool unchanged = is_default_
                               ? repo_->IsMarkedDefault()
                               : !repo_->metadata.annotations.contains(types::kDefaultBackupRepoAnnotation);
    if (unchanged) return;
    if (!is_default_) return SetDefaultAnnotation(Value());

    const UninterruptedRun uninterrupted;
    const auto written_from = std::chrono::steady_clock::now();
    SetDefaultAnnotation(Value("true"));
    // Another run may have made a repository default since the check.
    const std::string& name = repo_->metadata.name;
    SettleDefault(factory_.client(), *repo_,
                  {.what = fmt::format("the backup repository \"{}\" that this run marked", name),
                   .written_from = written_from,
                   .refusal = DefaultExists,
                   .take_back = [&](const Error& refusal) { TakeBackMark(refusal); },
                   .remedy = fmt::format("quarx backuprepo update {} --default", name)});
  }

  void TakeBackMark(const Error& refusal) const {
    const auto& annotations = repo_->metadata.annotations;
    const auto before = annotations.find(types::kDefaultBackupRepoAnnotation);
    if (const auto left = util::FailureOf(
            [&] { SetDefaultAnnotation(before == annotations.end() ? Value() : Value(before->second)); })) {
      throw WithNote(refusal, fmt::format("the mark that this run set on \"{}\" may be left (taking it back "
                                          "failed: {})",
                                          repo_->metadata.name, *left));
    }
  }

  // A null value removes the annotation.
  void SetDefaultAnnotation(Value value) const {
    Value patch;
    data::Set(patch, {"metadata", "annotations", types::kDefaultBackupRepoAnnotation}, std::move(value));
    factory_.client().Patch(types::kBackupRepos, "", repo_->metadata.name, kube::PatchType::kMerge, patch);
  }

  kube::Factory& factory_;
  term::Streams streams_;
  bool is_default_ = false;
  bool default_given_ = false;
  // Nothing when the command line names none.
  std::optional<dp::BackupRepo> repo_;
  dp::ParametersSchema parameters_;
  util::PropertyPaths provider_flags_;
  StringMap credential_;
};

}  // namespace

cli::CommandPtr NewUpdateCommand(kube::Factory& factory, const term::Streams& streams) {
  cli::CommandPtr command = cli::NewCommand({
      .use = "update BACKUP_REPO_NAME",
      .summary = "Update a backup repository.",
      .example = R"(
        # Update the credential of a S3-based backuprepo
        quarx backuprepo update my-backuprepo --access-key-id=<NEW ACCESS KEY> --secret-access-key=<NEW SECRET KEY>

        # Set the backuprepo as default
        quarx backuprepo update my-backuprepo --default

        # Unset the default backuprepo
        quarx backuprepo update my-backuprepo --default=false)",
  });
  auto& options = command->Own<UpdateOptions>(factory, streams);
  options.AddFlags(command->flags());
  command->CompleteArgs(util::ResourceNameCompletionFunc(factory, types::kBackupRepos));
  command->OnReached([&options, &self = *command](const Strings& words) {
    printer::FatalWithRedColor();
    options.AddProviderFlags(self, words);
  });
  command->OnRun([&options, &self = *command](const Strings& args) {
    options.Complete(self, args);
    options.Validate();
    options.Run();
  });
  return command;
}

}  // namespace quarx::cmd::backuprepo
