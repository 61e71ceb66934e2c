// The group backuprepo.

#include <array>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include "lib/base/signals.h"
#include "lib/data/yaml.h"
#include "src/types/labels.h"
#include "tests/e2e/backup/fixture.h"

namespace quarx {
namespace {

using ::testing::AllOf;
using ::testing::Each;
using ::testing::ElementsAreArray;

// Serves both as a patch and as the expectation for Holds. The value is quoted because annotations
// are strings; a bare true would be a boolean.
constexpr char kMarked[] = "metadata: {annotations: {dataprotection.dorvane.io/is-default-repo: 'true'}}";
// The null removes the annotation, as update does with --default=false, instead of leaving a
// "false" behind.
constexpr char kUnmarked[] = "metadata: {annotations: {dataprotection.dorvane.io/is-default-repo: null}}";

// The base constructor has already applied objects.yaml, so the tests start with the default
// repository "main", its Secret "keys" and its backups, and with the providers added here.
class Repos : public BackupTest {
 protected:
  Repos() { ApplyTestData("providers.yaml"); }

  // The names of the repositories that are marked default.
  Strings Defaults() const {
    // Reads the server's objects directly and not through quarx, so the result does not depend on
    // the code under test. A missing annotation or any value other than "true" counts as not
    // marked.
    Strings names;
    for (const Value& repo : server.List("backuprepos")) {
      if (data::GetString(repo, {"metadata", "annotations", types::kDefaultBackupRepoAnnotation}) == "true") {
        names.push_back(data::GetString(repo, {"metadata", "name"}));
      }
    }
    return names;
  }

  // A provider of the access method Tool, with the parameters `properties`, of which `credentials` are
  // credentials.
  void AddToolProvider(std::string_view name, std::string_view credentials, std::string_view properties) {
    // `credentials` goes between brackets and may be empty or a list with commas; `properties` has
    // to be a whole map with its own braces. The doubled braces come out as single ones.
    Add("StorageProvider",
        fmt::format("metadata: {{name: {}}}, spec: {{toolConfigTemplate: tool, parametersSchema: "
                    "{{credentialFields: [{}], openAPIV3Schema: {{type: object, properties: {}}}}}}}",
                    name, credentials, properties));
  }

  // From now on only --kubeconfig leads to the server.
  void MoveKubeconfig() {
    // The usual file still exists but points to a port without the server, so a command that
    // ignored --kubeconfig would fail to connect instead of passing unnoticed.
    Write("elsewhere", server.Kubeconfig());
    Write(".kube/config", ReplaceAll(server.Kubeconfig(), server.url(), "https://127.0.0.1:1"));
  }
};

class CreateRepo : public Repos {
 protected:
  // Without the sample's Secret, the one a command creates is the only one, which Only("secrets")
  // and the checks for no Secrets rely on.
  CreateRepo() { server.Remove("secrets", "keys"); }

  // Gives the bucket, which the provider requires, and both credentials, so that a test names only
  // what it is about. The flags come last on the line.
  ProgramResult CreateS3(std::string_view flags = "") const {
    return Quarx(fmt::format(
        "backuprepo create r1 --provider s3 --bucket b --access-key-id K3y --secret-access-key S3cr3t {}",
        flags));
  }
};

TEST_F(CreateRepo, PutsTheCredentialsOnlyIntoASecretThatItOwns) {
  // "main" is the default, so --default would be refused beside it, and Only("backuprepos") below
  // expects a single repository.
  server.Remove("backuprepos", "main");
  const ProgramResult result =
      CreateS3("--default --insecure --volume-capacity 1.5Gi --path-prefix dev -v 9");
  EXPECT_EQ(result.out, "Successfully create backup repo \"r1\".\n");
  // At -v 9 the requests are logged. The path shows that the request for the Secret is in the log,
  // and the other two conditions that its key is there neither as typed nor in base64, as it
  // stands in the Secret's data.
  EXPECT_THAT(result.err, AllOf(HasSubstr("/secrets"), Not(HasSubstr("S3cr3t")), Not(HasSubstr("UzNjcjN0"))));

  const Value repo = Only("backuprepos");
  const Value secret = Only("secrets");
  const std::string secret_name = data::GetString(secret, {"metadata", "name"});
  EXPECT_THAT(secret_name, StartsWith("dv-backuprepo-"));
  EXPECT_THAT(repo, Holds(kMarked));
  // The whole spec is compared, so an extra entry fails too. 1.5Gi is stored as 1536Mi, because
  // 1.5 * 1024 = 1536 is a whole number. The region and the retries were not given and come from
  // the provider's defaults. Values in config are strings, hence the quotes around 3 and true.
  EXPECT_EQ(data::Get(repo, {"spec"}), data::ParseYaml(R"(
    {storageProviderRef: s3, accessMethod: Tool, volumeCapacity: 1536Mi, pvReclaimPolicy: Retain, pathPrefix: dev,
     config: {bucket: b, region: west, retries: "3", insecure: "true"},
     credential: {namespace: default, name: )" + secret_name +
                                                       "}}"));
  // The bucket is no credential and must not be in the Secret. The owner is given with its uid, so
  // Kubernetes ties the Secret to this very repository and removes it along with that, not with a
  // later one of the same name.
  EXPECT_THAT(secret, Holds(R"(
    {type: Opaque, data: {accessKeyId: SzN5, secretAccessKey: UzNjcjN0, bucket: null},
     metadata: {ownerReferences: [{apiVersion: dataprotection.dorvane.io/v1alpha1, kind: BackupRepo, name: r1,
                                   uid: ")" +
                            data::GetString(repo, {"metadata", "uid"}) + "\"}]}}"));
}

TEST_F(CreateRepo, KeepsTheSecretBesideThePlatformOfTheNamedCluster) {
  // A Helm release of the platform in the namespace dv. The credential has to go there, neither to
  // the namespace given with -n nor to "default", where it goes when there is no such release.
  Apply(
      "{apiVersion: v1, kind: Secret, metadata: {name: release, namespace: dv, labels: {name: dorvane, "
      "owner: helm}}}");
  MoveKubeconfig();
  EXPECT_THAT(CreateS3("--kubeconfig elsewhere -n vault"), Succeeds());
  EXPECT_THAT(Get("backuprepos", "r1"), Holds("spec: {credential: {namespace: dv}}"));
}

TEST_F(CreateRepo, ACredentialMayLookLikeAShorthand) {
  // The word after a flag that takes a value is that value, even where it begins like -s or -h.
  // The boolean --insecure takes no word, so r1 after it is the repository's name.
  EXPECT_THAT(Quarx("backuprepo create --access-key-id -sK3y --insecure r1 --provider s3 --bucket b"),
              Succeeds("backup repo \"r1\""));
  EXPECT_THAT(Only("secrets"), Holds("data: {accessKeyId: LXNLM3k=}"));
  EXPECT_THAT(Quarx("backuprepo update --access-key-id -hK3y r1"), Succeeds("Updated."));
  EXPECT_THAT(Only("secrets"), Holds("data: {accessKeyId: LWhLM3k=}"));
}

TEST_F(CreateRepo, NeedsNeitherANameNorParameters) {
  server.Remove("backuprepos", "main");
  // Without a name the repository gets a generated one that begins with "backuprepo-". This
  // provider has no parameters, so there is nothing for a config and no reason to create a Secret.
  EXPECT_THAT(Quarx("backuprepo create --provider pvc"), Succeeds("backup repo \"backuprepo-"));
  EXPECT_THAT(Only("backuprepos"),
              Holds("{metadata: {annotations: null}, spec: {accessMethod: Mount, config: null}}"));
  EXPECT_THAT(Names("secrets"), IsEmpty());
}

TEST_F(CreateRepo, FindsAProviderOfAnEarlierRelease) {
  // The definition has to come first: it makes the server know the older group, to which the
  // provider below belongs.
  Apply(R"(
    {apiVersion: apiextensions.k8s.io/v1, kind: CustomResourceDefinition,
     metadata: {name: storageproviders.storage.dorvane.io},
     spec: {group: storage.dorvane.io, scope: Cluster, names: {plural: storageproviders, kind: StorageProvider},
            versions: [{name: v1alpha1, served: true, storage: true}]}})");
  Apply(R"(
    {apiVersion: storage.dorvane.io/v1alpha1, kind: StorageProvider, metadata: {name: old},
     spec: {toolConfigTemplate: t, parametersSchema: {openAPIV3Schema: {properties: {hostName: {type: string}}}}}})");
  EXPECT_THAT(Quarx("backuprepo create r1 --provider old --host-name h"), Succeeds());
  // The parameter hostName is offered as --host-name, but config keeps the name of the schema.
  EXPECT_THAT(Get("backuprepos", "r1"), Holds("spec: {storageProviderRef: old, config: {hostName: h}}"));
  // Completion offers the provider of the older group, while list-sp shows only those of the
  // current one. The last word of a completion is its closing directive line.
  ExpectFirstColumn({{"__complete backuprepo create --provider o", "old :4"},
                     {"backuprepo list-sp", "NAME pvc s3 safe useless"}});
}

TEST_F(CreateRepo, RefusesBadValuesBeforeAnyWrite) {
  // Ends in a space because the cases append to it. Appending "main" gives the name of a
  // repository that exists.
  const std::string s3 = "backuprepo create --provider s3 --bucket b ";
  // An empty --tier= is not the same as no --tier: the empty value is checked and refused, while
  // CreateS3 leaves the flag out and succeeds. The case with --default fails because "main"
  // already has the mark.
  ExpectRefused({
      {"backuprepo create r1 --bucket b", "error: please specify the --provider flag\n"},
      {"backuprepo create --provider x", R"(get openAPIV3Schema failed: storage provider "x" is not found)"},
      {"backuprepo create --provider s3", R"(required flag(s) "bucket" not set)"},
      {"backuprepo create --provider useless",
       R"(invalid provider "useless", it doesn't support any access method)"},
      {"backuprepo create --provider pvc --access-method Tool",
       R"(provider "pvc" doesn't support "Tool" access method, supported methods: ["Mount"])"},
      {s3 + "--retries 6",
       "invalid value \"6\" for \"--retries\": Must be less than or equal to 5\nerror: invalid flags\n"},
      {s3 + "--tier=", R"(invalid value "" for "--tier")"},
      {s3 + "--insecure -shttps://127.0.0.1:1", "the word after --insecure is ambiguous"},
      {s3 + "--pv-reclaim-policy Recycle",
       R"(invalid --pv-reclaim-policy "Recycle", the value must be one of ["Retain" "Delete"])"},
      {s3 + "--volume-capacity abc", R"(invalid --volume-capacity "abc", err: )"},
      {s3 + "--volume-capacity -5Gi", "must not be negative"},
      {s3 + "main", R"(BackupRepo "main" is already exists)"},
      {s3 + "--default",
       "there is already a default backup repo \"main\", please don't specify the --default flag,\n"
       "\tor set \"main\" as non-default first"},
  });
}

TEST_F(CreateRepo, RemovesTheSecretWhenTheRepositoryIsRefused) {
  server.Forbid({.verb = "create", .resource = "backuprepos"});
  EXPECT_THAT(CreateS3(), Fails("create BackupRepo object failed: "));
  // The Secret comes first, as the repository's spec refers to it by name. So a refused repository
  // leaves a Secret to clean up, and its deletion has to be the last write.
  EXPECT_THAT(Writes(), ElementsAre(StartsWith("create secrets"), "create backuprepos r1",
                                    StartsWith("delete secrets")));
  EXPECT_THAT(Names("secrets"), IsEmpty());
}

// Each writes the request and loses its answer.
const std::vector<std::pair<std::string_view, Fault>> kLostAnswers = {
    {"cut 201", Fault::Cut()},
    {"500 after the write", Fault::AfterEffect(Fault::Refuse(500))},
    {"connection dropped after the write", Fault::AfterEffect(Fault::Drop())},
};

TEST_F(CreateRepo, FinishesARepositoryWhoseAnswerWasLost) {
  // Both Only("backuprepos") and the lookup for a repository without a given name should meet
  // nothing but what this test creates.
  server.Remove("backuprepos", "main");
  for (const auto& [name, fault] : kLostAnswers) {
    // A given name can be looked up directly. Without one the server chooses the name, and its
    // lost answer was the only message that had it, so quarx has to find its repository in another
    // way.
    for (const std::string_view repo_name : {"r1", ""}) {
      SCOPED_TRACE(fmt::format("{}, named \"{}\"", name, repo_name));
      // Drops the fault of the round before, so that only the present one acts.
      server.ClearFaults();
      server.Inject({.verb = "create", .resource = "backuprepos"}, fault);
      const ProgramResult result = Quarx(fmt::format(
          "backuprepo create {} --provider s3 --bucket b --access-key-id K3y --secret-access-key S3cr3t",
          repo_name));
      // Only also shows that the create was not blindly repeated: a second repository or Secret
      // would make it fail.
      const Value repo = Only("backuprepos");
      const Value secret = Only("secrets");
      const std::string repo_uid = data::GetString(repo, {"metadata", "uid"});
      const std::string created = data::GetString(repo, {"metadata", "name"});
      EXPECT_THAT(result, Succeeds(fmt::format("Successfully create backup repo \"{}\".", created)));
      EXPECT_EQ(data::GetString(repo, {"spec", "credential", "name"}),
                data::GetString(secret, {"metadata", "name"}));
      // The owner must be set even though the uid was in the answer that was lost. That there are
      // no labels shows that the mark, by which a Secret can be found after a lost answer, is
      // taken off once it has an owner.
      EXPECT_THAT(
          secret,
          Holds(fmt::format(
              "metadata: {{labels: null, ownerReferences: [{{kind: BackupRepo, name: {}, uid: {}}}]}}",
              created, repo_uid)));
      // Leaves the server empty for the next round, which uses the same name and again expects one
      // object of each kind.
      server.Remove("backuprepos", created);
      server.Remove("secrets", data::GetString(secret, {"metadata", "name"}));
    }
  }
}

TEST_F(CreateRepo, LeavesNoSecretWhoseAnswerWasLost) {
  for (const auto& [name, fault] : kLostAnswers) {
    SCOPED_TRACE(name);
    server.ClearFaults();
    server.Inject({.verb = "create", .resource = "secrets"}, fault);
    // The Secret was written, and quarx does not learn so from the answer. It has to find and
    // delete it, and must not go on to the repository.
    EXPECT_THAT(CreateS3(), Fails("create credential secret failed: "));
    EXPECT_THAT(Names("secrets"), IsEmpty());
    EXPECT_THAT(Names("backuprepos"), ElementsAre("main"));
  }
}

TEST_F(CreateRepo, KeepsTheSecretOfARepositoryThatMayHaveBeenWritten) {
  server.Remove("backuprepos", "main");
  for (const std::string_view repo_name : {"lost", ""}) {
    SCOPED_TRACE(fmt::format("named \"{}\"", repo_name));
    server.ClearFaults();
    server.Inject({.verb = "create", .resource = "backuprepos"}, Fault::Cut());
    // The lookup after the answer was lost, which for a given name follows the check that it is free.
    if (repo_name.empty()) {
      // The server chose the name, so the lookup is a list.
      server.Inject({.verb = "list", .resource = "backuprepos"}, Fault::Refuse(500));
    } else {
      // The first get checks that the name is free and has to pass; the fault begins with the
      // second, the lookup after the create.
      server.Inject({.verb = "get", .resource = "backuprepos"}, Fault::Refuse(500), {.first = 2});
    }
    const ProgramResult result = Quarx(fmt::format(
        "backuprepo create {} --provider s3 --bucket b --access-key-id K3y --secret-access-key S3cr3t",
        repo_name));
    // The Secret must still be there. The repository exists here, and deleting the Secret on a
    // mere suspicion would leave it without its credentials.
    const Value secret = Only("secrets");
    const std::string secret_name = data::GetString(secret, {"metadata", "name"});
    const std::string created = data::GetString(Only("backuprepos"), {"metadata", "name"});
    EXPECT_THAT(result, Fails("create BackupRepo object failed: "));
    // The user has to settle what quarx could not: the message names the Secret, and gives the
    // repository's name or, where that is unknown, the command to find it.
    EXPECT_THAT(result.err, AllOf(HasSubstr("may have been created"), HasSubstr("default/" + secret_name),
                                  HasSubstr(repo_name.empty() ? "find it with: kubectl get backuprepos"
                                                              : "BackupRepo \"lost\"")));
    // The next round again expects a single repository and a single Secret.
    server.Remove("backuprepos", created);
    server.Remove("secrets", secret_name);
  }
}

TEST_F(CreateRepo, NamesASecretThatMayBeLeft) {
  constexpr char kCredentialLabel[] = "dataprotection.dorvane.io/backup-repo-credential";
  // Cleaning up after a lost answer takes two steps, finding the Secret by its label and deleting
  // it; each case lets one fail. The list is matched by its path, so that only a listing of the
  // namespace "default" is refused.
  const std::pair<std::string_view, RequestFilter> cases[] = {
      {"its list", {.verb = "list", .path = "/api/v1/namespaces/default/secrets"}},
      {"its deletion", {.verb = "delete", .resource = "secrets"}},
  };
  for (const auto& [name, filter] : cases) {
    SCOPED_TRACE(name);
    server.ClearFaults();
    server.Inject({.verb = "create", .resource = "secrets"}, Fault::Cut());
    server.Inject(filter, Fault::Refuse(500));
    const ProgramResult result = CreateS3();
    const Value secret = Only("secrets");
    // Read from the Secret that is left, since the test cannot know the label's value beforehand.
    const std::string mark = data::GetString(secret, {"metadata", "labels", kCredentialLabel});
    EXPECT_THAT(result, Fails("create credential secret failed: "));
    // If the list fails, quarx does not know the Secret's name and can only give the label to
    // search for. If the deletion fails, the name is known and is given.
    EXPECT_THAT(result.err, HasSubstr(filter.verb == "list"
                                          ? fmt::format("{}={}", kCredentialLabel, mark)
                                          : "default/" + data::GetString(secret, {"metadata", "name"})));
    EXPECT_THAT(result.err, HasSubstr("may be left"));
    EXPECT_THAT(Names("backuprepos"), ElementsAre("main"));
    // The Secret stays by design of the case, so the test removes it before the next one.
    server.Remove("secrets", data::GetString(secret, {"metadata", "name"}));
  }
}

TEST_F(CreateRepo, WarnsOfASecretWithoutAnOwner) {
  // The owner is set by a patch, after the repository exists and has a uid. If this fails, the
  // repository and its Secret are still usable, so the command succeeds and only warns, with the
  // Secret's name and the server's reason.
  server.Inject({.verb = "patch", .resource = "secrets"}, Fault::Refuse(403, "not today"));
  const ProgramResult result = CreateS3();
  EXPECT_THAT(result, Succeeds("Successfully create backup repo \"r1\"."));
  EXPECT_THAT(result.err, AllOf(HasSubstr(data::GetString(Only("secrets"), {"metadata", "name"})),
                                HasSubstr("not today")));
}

TEST_F(Repos, NoErrorShowsACredential) {
  const std::string s3 = "backuprepo create --provider s3 ";
  // Each value contains 4711, so one search finds any leak. The second case puts the credential's
  // text into the bucket as well, which has to be masked although it is no credential. The third
  // breaks a rule of the whole object, the fourth is no number. The third needs the delimiter x,
  // because its text contains the characters that end a plain raw string.
  const Case cases[] = {
      {s3 + "--bucket b --secret-access-key 4711!",
       R"(invalid value "***" for "--secret-access-key": Does not match)"},
      {s3 + "--bucket too-long-a-name-with-4711 --access-key-id 4711",
       R"(invalid value "***" for "--bucket")"},
      {"backuprepo create --provider safe --pin 4711", R"x(invalid value "***" for "--(root)")x"},
      {"backuprepo create --provider safe --pin 4711x", R"(invalid argument "***" for "--pin" flag)"},
      {"backuprepo update main --secret-access-key 4711!",
       R"(invalid value "***" for "--secret-access-key")"},
  };
  for (const auto& [command, message] : cases) {
    const ProgramResult result = Quarx(command);
    EXPECT_THAT(result, Fails(message)) << command;
    // Both streams are searched, since a value could show up in either.
    EXPECT_THAT(result.out + result.err, Not(HasSubstr("4711"))) << command;
  }
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(Repos, HelpAndCompletionKnowTheProvidersFlags) {
  // Without a provider, create cannot know the parameters, so its help has a note in their place.
  // With one, it shows that provider's flags and their defaults.
  EXPECT_THAT(Quarx("backuprepo create --help").out,
              AllOf(StartsWith("Note: This help"), HasSubstr("Examples:"), Not(HasSubstr("--bucket="))));
  EXPECT_THAT(Quarx("backuprepo create --provider s3 --help").out,
              AllOf(HasSubstr("--region='west'"), Not(HasSubstr("Examples:"))));
  EXPECT_THAT(Quarx("backuprepo update -h").out, StartsWith("Note: This help"));
  // Update finds the provider through the repository it is given. It offers the credentials but
  // not the bucket, which it cannot change.
  EXPECT_THAT(Quarx("backuprepo update main --help").out,
              AllOf(HasSubstr("--access-key-id=''"), HasSubstr("Examples:"), Not(HasSubstr("--bucket"))));
  // The region is completed from the provider's schema. An unknown provider does not stop the
  // completion of --access-method, and a repository's name is enough to complete the flags of
  // update.
  ExpectFirstColumn({
      {"__complete backuprepo create --provider s", "s3 safe :4"},
      {"__complete backuprepo create --provider s3 --region ''", "west east :4"},
      {"__complete backuprepo create --provider nope --access-method T", "Tool :4"},
      {"__complete backuprepo update m", "main :4"},
      {"__complete backuprepo update main --secret", "--secret-access-key :4"},
  });
}

// A parameter named like a global flag or like help, which keep their meanings, goes by "<name>-fork": --help
// and -h show the help and send nothing.
TEST_F(CreateRepo, AParameterNeverTakesThePlaceOfAGlobalFlagOrOfHelp) {
  Apply(R"(
    apiVersion: dataprotection.dorvane.io/v1alpha1
    kind: StorageProvider
    metadata: {name: odd}
    spec:
      toolConfigTemplate: tool
      parametersSchema:
        credentialFields: [token]
        openAPIV3Schema:
          type: object
          required: [user]
          properties: {help: {type: boolean}, user: {type: string}, token: {type: string}, trail_: {type: string}})");
  // From here on Writes() counts only what the commands send.
  server.ClearRequests();
  for (const char* line :
       {"create --provider odd --help", "create r1 --provider odd -h", "create -h r1", "update main -h"}) {
    EXPECT_THAT(Quarx(fmt::format("backuprepo {}", line)), Succeeds("Usage:")) << line;
  }
  // The parameters help, user and token meet flags that exist already and are forked. An
  // underscore becomes a dash, also at the end of a name, so trail_ is offered as --trail-.
  EXPECT_THAT(Quarx("backuprepo create --provider odd --help").out,
              AllOf(HasSubstr("--user-fork=''"), HasSubstr("--token-fork=''"), HasSubstr("--trail-=''"),
                    HasSubstr("--help-fork=false"), Not(HasSubstr("--help="))));
  EXPECT_THAT(Writes(), IsEmpty());

  // --user keeps its meaning for the connection, so the parameter of that name is still missing
  // and is reported by its forked flag.
  EXPECT_THAT(Quarx("backuprepo create r1 --provider odd --user test"),
              Fails(R"(required flag(s) "user-fork" not set)"));
  // Fails although the parameter is given: "nobody" reaches the connection settings as a user, and
  // is not taken as the parameter's value.
  EXPECT_THAT(Quarx("backuprepo create r1 --provider odd --user nobody --user-fork ann"), Fails("nobody"));
  EXPECT_THAT(Quarx("backuprepo create r1 --provider odd --user test --user-fork ann --token-fork tk "
                    "--trail- kept"),
              Succeeds("backup repo \"r1\""));
  EXPECT_THAT(Get("backuprepos", "r1"), Holds("spec: {config: {help: 'false', user: ann, trail_: kept}}"));
  // Three entries are help, user and trail_, so the token is in the Secret only. The boolean that
  // was not given is stored as the text "false".
  EXPECT_EQ(data::GetObject(Get("backuprepos", "r1"), {"spec", "config"}).size(), 3);
  EXPECT_THAT(Only("secrets"), Holds("data: {token: dGs=}"));

  EXPECT_THAT(Quarx("backuprepo update r1 --help").out, HasSubstr("--token-fork=''"));
  EXPECT_THAT(Quarx("backuprepo update r1 --token-fork new"), Succeeds("Updated."));
  EXPECT_THAT(Only("secrets"), Holds("data: {token: bmV3}"));
}

// Whichever of user and user-fork is the credential, the two never share a flag: user forks once more, and
// the credential's value goes to the Secret and never into the repository's spec.
TEST_F(CreateRepo, ACredentialNeverSharesAFlagWithAPlainParameter) {
  // Both rounds use the same two parameters and only swap which of them is the credential, so a
  // value that went by the flag alone would end up in the wrong object in one of them.
  for (const std::string credential : {"user-fork", "user"}) {
    SCOPED_TRACE(credential);
    Apply(fmt::format(R"(
      apiVersion: dataprotection.dorvane.io/v1alpha1
      kind: StorageProvider
      metadata: {{name: twins}}
      spec:
        toolConfigTemplate: tool
        parametersSchema:
          credentialFields: [{}]
          openAPIV3Schema:
            type: object
            required: [user]
            properties: {{user: {{type: string}}, user-fork: {{type: string}}}})",
                      credential));
    // "user" has to avoid the global --user. Its first choice, --user-fork, belongs to the
    // parameter of that name, so it goes on to --user-fork-fork.
    EXPECT_THAT(Quarx("backuprepo create --provider twins --help").out,
                AllOf(HasSubstr("--user-fork=''"), HasSubstr("--user-fork-fork=''")));
    // The value goes to the parameter user-fork, and the required "user" is reported missing by
    // the flag that it really has.
    EXPECT_THAT(Quarx("backuprepo create r1 --provider twins --user-fork S3cr3t"),
                Fails(R"(required flag(s) "user-fork-fork" not set)"));
    // For the credential "user" these are --user-fork-fork for the secret and --user-fork for the
    // plain value; for "user-fork" it is the other way round.
    const std::string secret = credential == "user" ? "--user-fork-fork" : "--user-fork";
    const std::string plain = credential == "user" ? "--user-fork" : "--user-fork-fork";
    ASSERT_THAT(Quarx(fmt::format("backuprepo create r1 --provider twins {} S3cr3t {} open", secret, plain)),
                Succeeds("backup repo \"r1\""));
    EXPECT_THAT(Get("backuprepos", "r1"), Holds(fmt::format("spec: {{config: {{{}: open}}}}",
                                                            credential == "user" ? "user-fork" : "user")));
    // Searches the whole repository, not only its config, so the value may not turn up in an
    // annotation either.
    EXPECT_THAT(data::FormatValue(Get("backuprepos", "r1")), Not(HasSubstr("S3cr3t")));
    EXPECT_THAT(Only("secrets"), Holds(fmt::format("data: {{{}: UzNjcjN0}}", credential)));
    EXPECT_THAT(Quarx(fmt::format("backuprepo update r1 {} new", secret)), Succeeds("Updated."));
    EXPECT_THAT(Only("secrets"), Holds(fmt::format("data: {{{}: bmV3}}", credential)));
    EXPECT_THAT(Quarx(fmt::format("backuprepo update r1 {} x", plain)), Fails("unknown flag: " + plain));
    const Value kept = Only("secrets");
    // The second round creates r1 again and expects a single Secret. The namespace is read from
    // the Secret itself.
    server.Remove("secrets", data::GetString(kept, {"metadata", "name"}),
                  data::GetString(kept, {"metadata", "namespace"}));
    server.Remove("backuprepos", "r1");
  }
}

// A parameter called "<name>-fork" keeps that flag whatever becomes of those that fork to it, and update's
// own flags stand for none of the plain parameters, which it does not change.
TEST_F(CreateRepo, AParameterKeepsItsOwnNameBesideForksAndUpdateFillsNoPlainOne) {
  AddToolProvider(
      "kin", "key",
      "{A-b: {type: string}, a-b: {type: string}, a-b-fork: {type: string}, default: {type: string}, "
      "key: {type: string}}");
  // Flags are in lower case, so A-b and a-b both want --a-b. A-b gets it; a-b finds --a-b-fork
  // held by the parameter of that name and ends at --a-b-fork-fork.
  EXPECT_THAT(Quarx("backuprepo create --provider kin --help").out,
              AllOf(HasSubstr("--a-b-fork=''"), HasSubstr("--a-b-fork-fork=''")));
  ASSERT_THAT(Quarx("backuprepo create r1 --provider kin --a-b x --a-b-fork w --a-b-fork-fork z --key k"),
              Succeeds("backup repo \"r1\""));
  // The three values differ, so a mix-up of the flags would show here.
  EXPECT_THAT(Get("backuprepos", "r1"), Holds("spec: {config: {A-b: x, a-b-fork: w, a-b: z}}"));
  // --default is update's own flag and changes the mark. That the provider has a plain parameter
  // of this name does not matter to update.
  EXPECT_THAT(Quarx("backuprepo update r1 --default=false"), Succeeds("Updated."));
}

// A credential named like a flag of create's goes by "<name>-fork", past a taken fork too, in create and in
// update alike, so that its value never reaches the repository. Plain parameters keep create's flags.
TEST_F(CreateRepo, ACredentialNeverTakesAFlagOfTheCommand) {
  Apply(R"(
    apiVersion: dataprotection.dorvane.io/v1alpha1
    kind: StorageProvider
    metadata: {name: own}
    spec:
      toolConfigTemplate: tool
      parametersSchema:
        credentialFields: [path-prefix, provider, pv-reclaim-policy, default]
        openAPIV3Schema:
          type: object
          required: [provider]
          properties: {path-prefix: {type: string}, provider: {type: string}, pv-reclaim-policy: {type: string},
                       default: {type: string}, access-method: {type: string}, volume-capacity: {type: string},
                       provider-fork: {type: string}})");
  // Used for the help of create and of update, which have to agree on the credentials' flags.
  // "provider" forks twice because provider-fork is itself a parameter.
  const auto forks = AllOf(HasSubstr("--path-prefix-fork=''"), HasSubstr("--provider-fork-fork=''"),
                           HasSubstr("--pv-reclaim-policy-fork=''"), HasSubstr("--default-fork=''"));
  EXPECT_THAT(Quarx("backuprepo create --provider own --help").out,
              AllOf(forks, HasSubstr("--provider-fork=''")));
  // Needs the forked flag in the message: --provider is given on this line, so naming that one
  // would mislead.
  EXPECT_THAT(Quarx("backuprepo create r1 --provider own --path-prefix-fork S3cr3t"),
              Fails(R"(required flag(s) "provider-fork-fork" not set)"));
  ASSERT_THAT(Quarx("backuprepo create r1 --provider own --path-prefix dev --path-prefix-fork S3cr3t "
                    "--provider-fork-fork P4ss --provider-fork open"),
              Succeeds("backup repo \"r1\""));
  const Value repo = Get("backuprepos", "r1");
  // --path-prefix sets the repository's own prefix and leaves the credential of that name alone.
  // The reclaim policy keeps its default too. The two plain parameters that were not given are
  // stored as empty strings.
  EXPECT_THAT(repo, Holds("spec: {storageProviderRef: own, pathPrefix: dev, pvReclaimPolicy: Retain, "
                          "config: {access-method: '', volume-capacity: '', provider-fork: open}}"));
  // With exactly the three plain parameters in config, there is no room for a credential, not even
  // for an empty one.
  EXPECT_EQ(data::GetObject(repo, {"spec", "config"}).size(), 3);
  EXPECT_THAT(data::FormatValue(repo), AllOf(Not(HasSubstr("S3cr3t")), Not(HasSubstr("P4ss"))));
  // All four credentials are in the Secret; the two that were not given are there with empty
  // values.
  EXPECT_EQ(
      data::Get(Only("secrets"), {"data"}),
      data::ParseYaml("{default: '', path-prefix: UzNjcjN0, provider: UDRzcw==, pv-reclaim-policy: ''}"));

  const std::string help = Quarx("backuprepo update r1 --help").out;
  // Update has no --path-prefix or --provider of its own, so these credentials could have the
  // plain names here. They keep create's, or the same credential would go by two names. The plain
  // parameter provider-fork is not offered.
  EXPECT_THAT(help, AllOf(forks, Not(HasSubstr("--path-prefix=")), Not(HasSubstr("--provider=")),
                          Not(HasSubstr("--provider-fork=")), Not(HasSubstr("--pv-reclaim-policy="))));
  EXPECT_THAT(Quarx("backuprepo update r1 --path-prefix-fork N3w --default-fork d"), Succeeds("Updated."));
  // The provider's value is still the one from create: a patch with two credentials leaves the
  // others as they are.
  EXPECT_THAT(Only("secrets"), Holds("data: {default: ZA==, path-prefix: TjN3, provider: UDRzcw==}"));
  EXPECT_THAT(Quarx("backuprepo update r1 --path-prefix x"), Fails("unknown flag: --path-prefix"));
}

// A flag of create's fills a plain parameter of its name only where it takes the parameter's values; any
// other such parameter, an object with its fields, goes by "<name>-fork", which its help names.
TEST_F(CreateRepo, AFlagOfTheCommandFillsOnlyAParameterThatTakesItsValues) {
  // --provider takes names of providers, which the enum does not allow, and --default no a or b,
  // so both parameters fork. The enum of access-method has just the values that --access-method
  // takes, and the repeated Tool makes no difference. The object can be filled only field by
  // field.
  AddToolProvider("alike", "key", R"(
    {provider: {type: string, enum: [AWS, Minio]}, default: {type: string, enum: [a, b]},
     access-method: {type: string, enum: [Tool, Mount, Tool]}, path-prefix: {type: string},
     volume-capacity: {type: string}, key: {type: string},
     pv-reclaim-policy: {type: object, properties: {mode: {type: string}}}})");
  const std::string help = Quarx("backuprepo create --provider alike --help").out;
  EXPECT_THAT(
      help,
      AllOf(HasSubstr("--provider-fork='':\n\t Legal values [AWS, Minio]. Fills the parameter provider."),
            HasSubstr("--default-fork='':\n\t Legal values [a, b]. Fills the parameter default."),
            HasSubstr("--volume-capacity-fork='':\n\tFills the parameter volume-capacity."),
            HasSubstr("--pv-reclaim-policy-fork.mode='':\n\tFills the parameter pv-reclaim-policy.mode."),
            Not(HasSubstr("--access-method-fork")), Not(HasSubstr("--path-prefix-fork"))));

  // --path-prefix is given once and fills both the repository's prefix and the parameter. The
  // capacity needs two flags: "big" would not pass as a value of --volume-capacity, while the
  // parameter accepts any string.
  ASSERT_THAT(Quarx("backuprepo create r1 --provider alike --provider-fork Minio --default-fork a "
                    "--access-method Tool --path-prefix dev --volume-capacity 2Gi --volume-capacity-fork big "
                    "--key k"),
              Succeeds("backup repo \"r1\""));
  const Value repo = Get("backuprepos", "r1");
  EXPECT_THAT(
      repo, Holds("spec: {storageProviderRef: alike, accessMethod: Tool, pathPrefix: dev, volumeCapacity: "
                  "2Gi, pvReclaimPolicy: Retain, config: {provider: Minio, default: a, access-method: Tool, "
                  "path-prefix: dev, volume-capacity: big}}"));
  EXPECT_EQ(data::GetObject(repo, {"spec", "config"}).size(), 5);
  // The parameter's enum still applies under the forked flag, so a name of a provider such as s3
  // is refused.
  EXPECT_THAT(Quarx("backuprepo create r2 --provider alike --provider-fork s3"),
              Fails(R"(invalid value "s3" for "--provider-fork")"));
  // The repository's config holds a text for each parameter; a field of an object has no place in it.
  EXPECT_THAT(
      Quarx("backuprepo create r2 --provider alike --pv-reclaim-policy-fork.mode m --key k"),
      Fails("flag --pv-reclaim-policy-fork.mode is not supported: a request cannot carry the fields of "
            "an object parameter"));
  // Neither of the two refused commands may have written a repository.
  EXPECT_THAT(Names("backuprepos"), Not(testing::Contains("r2")));

  // The one credential has a name that nothing else claims, and the forks of the plain parameters
  // are of no concern to update.
  EXPECT_THAT(Quarx("backuprepo update r1 --help").out,
              AllOf(HasSubstr("--key=''"), Not(HasSubstr("-fork"))));
  EXPECT_THAT(Quarx("backuprepo update r1 --key n3w"), Succeeds("Updated."));
}

// Update names every credential as create does, however its name meets those of the plain parameters: by
// the ends "-" and "_", beside an object's field of its name, beside an object of its name in another case,
// or past a fork to an object's name. A plain parameter's flag is unknown to update.
TEST_F(CreateRepo, UpdateNamesTheCredentialsAsCreateDoes) {
  // Six pairs of names that meet when turned into flags: t- and t_, u_ and u-, o with its field x
  // and o.x, Creds and creds, token and token-fork, Pin and pin. In each pair one is a credential.
  Apply(R"(
    apiVersion: dataprotection.dorvane.io/v1alpha1
    kind: StorageProvider
    metadata: {name: mix}
    spec:
      toolConfigTemplate: tool
      parametersSchema:
        credentialFields: [t_, u-, o.x, creds, token, Pin]
        openAPIV3Schema:
          type: object
          properties: {t-: {type: string}, t_: {type: string}, u_: {type: string}, u-: {type: string},
                       o: {type: object, properties: {x: {type: string}}}, o.x: {type: string},
                       Creds: {type: object, properties: {a: {type: string}}}, creds: {type: string},
                       token: {type: string}, token-fork: {type: object, properties: {a: {type: string}}},
                       Pin: {type: string}, pin: {type: string}})");
  // A flag without its leading dashes, and the parameter that it fills. For an object the flag
  // names a field and `parameter` the object.
  struct Flag {
    std::string_view name, parameter;
  };
  // An exact name wins over one that becomes equal by turning "_" into "-": u- keeps its flag,
  // while t_ leaves --t- to the parameter t- and forks. The object token-fork takes only
  // --token-fork.a, so the fork of token is still free.
  const Flag credentials[] = {{"t--fork", "t_"},       {"u-", "u-"},  {"o.x-fork", "o.x"}, {"creds", "creds"},
                              {"token-fork", "token"}, {"pin", "Pin"}};
  const Flag plain[] = {{"t-", "t-"},
                        {"u--fork", "u_"},
                        {"o.x", "o"},
                        {"creds.a", "Creds"},
                        {"token-fork.a", "token-fork"},
                        {"pin-fork", "pin"}};
  const std::string create_help = Quarx("backuprepo create --provider mix --help").out;
  std::string line = "backuprepo create r1 --provider mix";
  for (const auto& [flag, parameter] : credentials) {
    EXPECT_THAT(create_help, HasSubstr(fmt::format("--{}=''", flag))) << parameter;
    line += fmt::format(" --{}=old", flag);
  }
  // The fields of an object are offered, but the repository's config has no place for them.
  for (const auto& [flag, parameter] : plain) {
    EXPECT_THAT(create_help, HasSubstr(fmt::format("--{}=''", flag))) << parameter;
    // The dotted flags are left out of the command, as create refuses a value for a field of an
    // object.
    if (!Contains(flag, ".")) line += fmt::format(" --{}=open", flag);
  }
  ASSERT_THAT(Quarx(line), Succeeds("backup repo \"r1\""));
  // Compared as a whole: just the three plain strings, and so none of the six credentials.
  EXPECT_EQ(data::Get(Get("backuprepos", "r1"), {"spec", "config"}),
            data::ParseYaml("{t-: open, u_: open, pin: open}"));

  const std::string update_help = Quarx("backuprepo update r1 --help").out;
  for (const auto& [flag, parameter] : credentials) {
    EXPECT_THAT(update_help, HasSubstr(fmt::format("--{}=''", flag))) << parameter;
    // One credential at a time, checked at once. If a flag went to another parameter, the one
    // expected would still have its value from create.
    ASSERT_THAT(Quarx(fmt::format("backuprepo update r1 --{}=new", flag)), Succeeds("Updated.")) << flag;
    EXPECT_THAT(Only("secrets"), Holds(fmt::format("data: {{{}: bmV3}}", parameter))) << flag;
  }
  for (const auto& [flag, parameter] : plain) {
    // The "=" ends the name. Without it "--t-" would also be found in "--t--fork", and "--o.x" in
    // "--o.x-fork".
    EXPECT_THAT(update_help, Not(HasSubstr(fmt::format("--{}=", flag)))) << parameter;
    EXPECT_THAT(Quarx(fmt::format("backuprepo update r1 --{}=x", flag)),
                Fails(fmt::format("unknown flag: --{}", flag)));
  }
}

// The items of a list are read as pflag's slices read them: whole numbers in decimal, booleans without
// quotes.
TEST_F(CreateRepo, ReadsTheItemsOfListsAsTheirFlagsShould) {
  Apply(R"(
    apiVersion: dataprotection.dorvane.io/v1alpha1
    kind: StorageProvider
    metadata: {name: lists}
    spec:
      toolConfigTemplate: tool
      parametersSchema:
        openAPIV3Schema:
          type: object
          properties: {ports: {type: array, items: {type: integer, minimum: 9}},
                       switches: {type: array, items: {type: boolean}}})");
  // Read as octal, 010 would be 8 and fall below the minimum of 9; as a decimal it is 10 and
  // passes. The double quotes keep the list together on the command line, and the single ones
  // belong to the item.
  ASSERT_THAT(Quarx("backuprepo create r1 --provider lists --ports 010 --switches \"'true',false\""),
              Succeeds("backup repo \"r1\""));
  // Config holds strings, so each list is stored as the text of a JSON array.
  EXPECT_THAT(Get("backuprepos", "r1"), Holds("spec: {config: {ports: '[10]', switches: '[true,false]'}}"));
  ExpectRefused({{"backuprepo create r2 --provider lists --ports 0x10", R"(strconv.Atoi: parsing "0x10")"}});
}

using UpdateRepo = Repos;

TEST_F(UpdateRepo, ChangesTheGivenCredentialsAndNothingElse) {
  MoveKubeconfig();
  // The name may follow the flags: --access-key-id takes one word, and "main" is what remains.
  const std::string update = "backuprepo update --access-key-id new main --kubeconfig elsewhere";
  EXPECT_EQ(Quarx(update).out, "Updated.\n");
  // The other key still has its old value, as only the given one is patched.
  EXPECT_THAT(Get("secrets", "keys"), Holds("data: {accessKeyId: bmV3, secretAccessKey: b2xk}"));
  EXPECT_THAT(Get("backuprepos", "main"), Holds(kMarked));
  EXPECT_THAT(Quarx(update + " --default"), Succeeds("Updated."));
  // One patch for two commands. The second finds the key and the default mark as requested and
  // writes nothing.
  EXPECT_THAT(Writes(), ElementsAre("patch secrets keys"));
}

TEST_F(UpdateRepo, NeverTakesALaterArgumentForTheName) {
  // Update offers flags for credentials only, so --insecure has to be made one. As a boolean it
  // takes no value from the next word, and "other" is an argument like "main". The command stops
  // instead of choosing the later one.
  server.Patch("storageproviders", "s3", "spec: {parametersSchema: {credentialFields: [insecure]}}");
  ExpectRefused({{"backuprepo update --insecure other main", "please specify the name"}});
}

// A plain parameter that no flag can fill, here an object with a list of lists, takes no flag from the
// credentials after it in update; create refuses such a schema as before.
TEST_F(UpdateRepo, KeepsTheCredentialsFlagsBesideAParameterThatNoFlagFills) {
  server.Patch("storageproviders", "s3",
               "spec: {parametersSchema: {openAPIV3Schema: {properties: {archive: {type: object, properties: "
               "{x: {type: array, items: {type: array, items: {type: string}}}}}}}}}");
  EXPECT_THAT(Quarx("backuprepo update main --help").out,
              AllOf(HasSubstr("--access-key-id=''"), HasSubstr("--secret-access-key=''")));
  // The schema's nested lists matter only to a flag for archive. Update needs none, so it can go
  // on and change the one credential.
  EXPECT_THAT(Quarx("backuprepo update main --secret-access-key N3w"), Succeeds("Updated."));
  EXPECT_THAT(Get("secrets", "keys"), Holds("data: {accessKeyId: b2xk, secretAccessKey: TjN3}"));
  ExpectRefused({{"backuprepo update main --archive.x=a", "unknown flag: --archive.x"},
                 {"backuprepo create r1 --provider s3 --bucket b",
                  "unsupported build flags for object with array nested within an array"}});
}

TEST_F(UpdateRepo, MovesTheDefaultMark) {
  Add("BackupRepo", "metadata: {name: second}, spec: {storageProviderRef: pvc}");
  // Unlike a create, which makes a new repository, this would leave two marked ones that both
  // existed before; it has to stop before any write.
  ExpectRefused(
      {{"backuprepo update --default second",
        R"(there is already a default backup repository "main", please set "main" as non-default first)"}});
  // The mark goes by removing the annotation, which the empty map below shows. After that the same
  // command that was refused succeeds.
  EXPECT_THAT(Quarx("backuprepo update main --default=false"), Succeeds());
  EXPECT_THAT(data::GetObject(Get("backuprepos", "main"), {"metadata", "annotations"}), IsEmpty());
  EXPECT_THAT(Quarx("backuprepo update --default second"), Succeeds());
  EXPECT_THAT(Get("backuprepos", "second"), Holds(kMarked));
}

TEST_F(UpdateRepo, RefusesWhatItCannotChange) {
  server.Patch("backuprepos", "main", "spec: {credential: null}");
  // In the first case --access-key-id takes "main" as its value and no name is left. In the last,
  // --default=false could be carried out by itself, but nothing is written when the credential has
  // no Secret to go to.
  ExpectRefused({
      {"backuprepo update --access-key-id main",
       "please specify the name of the backup repository to update"},
      {"backuprepo update x", R"(get openAPIV3Schema failed: backup repository "x" is not found)"},
      {"backuprepo update main --bucket b", "unknown flag: --bucket"},
      {"backuprepo update main --access-key-id new --default=false", "has no credential Secret"},
  });
}

TEST_F(Repos, ListPutsTheDefaultFirstAndSumsTheCompletedBackups) {
  Add("BackupRepo", "metadata: {name: a, labels: {kind: spare}}, status: {phase: Ready}");
  Add("BackupRepo", "metadata: {name: z}, status: {phase: Failed}");
  // The default comes first; z before a shows that the others do not follow by name. The name
  // given to ls does not narrow the table, though it does select the object in json below. A
  // repository without backups has the size 0 B.
  EXPECT_EQ(Squeezed(Quarx("backuprepo ls a").out),
            "NAME STATUS STORAGE-PROVIDER ACCESS-METHOD DEFAULT BACKUPS TOTAL-SIZE\n"
            "main Ready s3 Tool true 3 1.6 GB\n"
            "z Failed false 0 0 B\n"
            "a Ready false 0 0 B\n");
  ExpectFirstColumn({{"backuprepo ls -l kind=spare", "NAME a"}});
  EXPECT_EQ(Quarx("backuprepo ls -l kind=none").out, "No backup repository found\n");
  EXPECT_THAT(data::ParseJson(Quarx("backuprepo ls z -o json").out), Holds("metadata: {name: z}"));
  EXPECT_EQ(Squeezed(Quarx("backuprepo list-sp s3").out),
            "NAME STATUS CSI-DRIVER CREATED-TIME\ns3 Ready s3.csi Mar 05,2024 14:00 UTC+0000\n");

  // A size that cannot be read is left out of the sum, and the view goes on.
  server.Patch("backups", "full", "status: {totalSize: \"12 \\e]0;pwn\\a\\u009bapples\"}");
  // The size is the server's text and is cleaned before it is printed: the escape character
  // becomes ^[ and U+009B its written form, while the bell stays.
  const std::string warning =
      "Warning: failed to parse the full of totalSize, 12 ^[]0;pwn\x07\\u009bapples, unhandled size name: "
      "^[]0;pwn\x07\\u009bapples\n";
  const ProgramResult listed = Quarx("backuprepo ls main");
  EXPECT_THAT(listed, Succeeds());
  // The backup "full" still counts as one of three, but it held the whole 1.6 GB, so the sum falls
  // to 0 B.
  EXPECT_THAT(Squeezed(listed.out), HasSubstr("\nmain Ready s3 Tool true 3 0 B\n"));
  EXPECT_EQ(listed.err, warning);
  const ProgramResult described = Quarx("backuprepo describe main");
  EXPECT_THAT(described, Succeeds("Total Data Size:    0 B\n"));
  EXPECT_EQ(described.err, warning);
}

TEST_F(Repos, DescribeShowsSettingsAndConditions) {
  EXPECT_THAT(Quarx("backuprepo describe"), Fails("must specify a backuprepo name"));
  // An empty value is padded up to the column of the values: "BackupPVCName:" has 14 characters
  // and 6 spaces, which makes 20. They are cut off here, so that the expected text needs no spaces
  // at the ends of its lines.
  EXPECT_EQ(ReplaceAll(Quarx("backuprepo describe main").out, ":      \n", ":\n"), R"(Summary:
  Name:               main
  Provider:           s3
  Backups:            3
  Total Data Size:    1.6 GB

Spec:
  AccessMethod:       Tool
  PvReclaimPolicy:    Retain
  StorageProviderRef: s3
  VolumeCapacity:     100Gi
  Config:
    bucket:             b
    region:             west

Status:
  Phase:              Ready
  BackupPVCName:
  ObservedGeneration: 3

  Conditions:
    Checked:
      Status:         False
      Reason:         Denied
      Message:
        first
        second
    Found:
      Status:         True
      Reason:         Ok
      Message:        fine
    Quiet:
      Status:         True
      Reason:         Ok
)");
}

// The names are the server's too, and a message of several lines is shown line by line in either form.
TEST_F(Repos, DescribeCleansNamesAndEveryLineOfAMessage) {
  // In a raw string C++ leaves the escapes alone, and YAML turns them into control characters
  // within its double quotes. The patch adds to the config, so bucket and region stay.
  server.Patch("backuprepos", "main", R"(
    spec: {config: {"key\e]0;t\a\nfake": "v\e[1m"}}
    status: {conditions: [{type: "Checked\e[2J", status: "False", reason: Denied,
                           message: "first\n\e[2Jsecond\u009b"},
                          {type: Found, status: "True", reason: Ok, message: "one\rtwo"}]})");
  const std::string out = Quarx("backuprepo describe main").out;
  // A name has to stay on one line, or it could pass for an entry of its own. It is cut at the
  // line break, and "..." stands for the rest.
  EXPECT_THAT(out, HasSubstr("    bucket:             b\n"
                             "    key^[]0;t\a...:       v^[[1m\n"
                             "    region:             west\n"));
  // A failed condition has its lines below "Message:", the other one beside it, with further lines
  // aligned. A carriage return ends a line as well; printed as it is, it would let "two" overwrite
  // the start of its line.
  EXPECT_THAT(out, HasSubstr("    Checked^[[2J:\n"
                             "      Status:         False\n"
                             "      Reason:         Denied\n"
                             "      Message:\n"
                             "        first\n"
                             "        ^[[2Jsecond\\u009b\n"
                             "    Found:\n"
                             "      Status:         True\n"
                             "      Reason:         Ok\n"
                             "      Message:        one\n"
                             "                      two\n"));
  // Looks through the whole output for an escape character, so it also covers the places that are
  // not compared above.
  EXPECT_THAT(out, Not(HasSubstr("\x1b")));
}

TEST_F(Repos, DeleteSparesARepositoryThatHoldsBackups) {
  // The last case shows that this deletion cannot be confirmed beforehand with a flag.
  ExpectRefused({
      {"backuprepo delete", "missing backup repository name"},
      {"backuprepo delete a b", "can't delete multiple backup repositories at once"},
      {"backuprepo delete main --auto-approve", "unknown flag"},
  });
  // Two of the three backups go, one of them from another namespace, so the count is taken over
  // all namespaces. The one that is left is enough to refuse the deletion, even with the right
  // name typed.
  server.Remove("backups", "full");
  server.Remove("backups", "sizeless", "vault");
  EXPECT_THAT(Quarx("backuprepo delete main", "main\n"), Fails("it is still containing 1 backup(s)"));
  // server.Remove changes the objects directly and is no request of a command, so it does not show
  // up here.
  EXPECT_THAT(Writes(), IsEmpty());
  server.Remove("backups", "logs");
  EXPECT_THAT(Quarx("backuprepo delete main", "main\n"), Succeeds("BackupRepo main deleted"));
  EXPECT_THAT(Names("backuprepos"), IsEmpty());
}

// A refusal is an answer: the repository was not written, whatever a later lookup says.
TEST_F(CreateRepo, DeletesTheSecretWhenTheRepositoryWasRefused) {
  server.Remove("backuprepos", "main");
  server.Inject({.verb = "create", .resource = "backuprepos"}, Fault::Refuse(403, "not you"));
  // Lets a lookup after the create fail, the first get being the check that the name is free. If
  // quarx treated the refusal as a lost answer, it would run into this, keep the Secret and say
  // that the repository may exist.
  server.Inject({.verb = "get", .resource = "backuprepos"}, Fault::Refuse(500), {.first = 2});
  const ProgramResult result =
      Quarx("backuprepo create lost --provider s3 --bucket b --access-key-id K3y --secret-access-key S3cr3t");
  EXPECT_THAT(result, Fails("not you"));
  EXPECT_THAT(result.err, Not(HasSubstr("may have been created")));
  EXPECT_THAT(Names("backuprepos"), IsEmpty());
  EXPECT_THAT(Names("secrets"), IsEmpty());
}

// The repository was never written and the lookup said so, but the Secret could not be deleted.
TEST_F(CreateRepo, NamesTheSecretLeftWhenItsDeletionFails) {
  server.Remove("backuprepos", "main");
  // Here the connection breaks before the write, so the lookup finds no repository and quarx can
  // go on to delete the Secret, which the next fault prevents.
  server.Inject({.verb = "create", .resource = "backuprepos"}, Fault::Drop());
  server.Inject({.verb = "delete", .resource = "secrets"}, Fault::Refuse(500));
  const ProgramResult result =
      Quarx("backuprepo create lost --provider s3 --bucket b --access-key-id K3y --secret-access-key S3cr3t");
  EXPECT_THAT(result, Fails("create BackupRepo object failed: "));
  EXPECT_THAT(Names("backuprepos"), IsEmpty());
  const Strings left = Names("secrets");
  // Has to stop the test if it fails, because front() of an empty list is undefined.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_THAT(result.err, HasSubstr("the Secret default/" + left.front() + " may be left"));
}

// Two commands that each make a repository default, started together over a slow connection: as when run one
// after the other, exactly one repository is default, the other command fails with the usual message, and
// what it made or marked is gone.
class DefaultRace : public CreateRepo {
 protected:
  DefaultRace() {
    // The empty filter matches every request. The delay stretches both commands, so that their
    // checks and writes overlap instead of one finishing before the other begins.
    server.OnRequest({}, [](const ApiRequest&) -> std::optional<HttpResponse> {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return std::nullopt;
    });
  }

  // Runs the pair many times, and gives what went wrong in each run that left other than one default.
  Strings Race(const std::array<std::string, 2>& commands, std::string_view message,
               const std::function<void()>& reset) {
    // Faults are collected, not asserted one by one, so a failure shows how many of the ten runs
    // went wrong and what each command printed.
    Strings faults;
    for (int run = 0; run < 10; ++run) {
      reset();
      const std::vector<ProgramResult> results =
          RunAtOnce({InHome(BuiltProgram("quarx"), commands[0]), InHome(BuiltProgram("quarx"), commands[1])},
                    std::chrono::milliseconds(300));
      const Strings defaults = Defaults();
      // The loser is the second command if the first succeeded, and otherwise the first. If both
      // succeed, `lost` is 1 and `refused` is false; if both fail, `lost` is 0 and the status of
      // the other is not 0. So either of these is recorded as a fault.
      const int lost = results[0].ok() ? 1 : 0;
      const bool refused = !results[lost].ok() && Contains(results[lost].err, message);
      if (defaults.size() != 1 || results[1 - lost].status != 0 || !refused || results[lost].status != 1) {
        faults.push_back(fmt::format("defaults [{}], statuses {} and {}: {}{}", Join(defaults, " "),
                                     results[0].status, results[1].status, results[0].err, results[1].err));
      }
      // Taken before the next reset clears the server, and for good runs as well as for bad ones.
      left.push_back(Names("backuprepos").size() + Names("secrets").size());
    }
    return faults;
  }

  // For each run the number of repositories and Secrets together at its end, filled by Race. What
  // the losing command forgot to remove shows up as a higher number.
  std::vector<size_t> left;
};

TEST_F(DefaultRace, OfTwoCreatesOneIsTakenBack) {
  const auto create = [](std::string_view name) {
    return fmt::format(
        "backuprepo create {} --provider s3 --bucket b --access-key-id K --secret-access-key S "
        "--default",
        name);
  };
  // Each run has to start without a repository, also the first, where "main" would make both
  // commands fail at their check. The Secrets go too, or those of earlier runs would be counted
  // again.
  const auto reset = [&] {
    for (const std::string& name : Names("backuprepos")) server.Remove("backuprepos", name);
    for (const Value& secret : server.List("secrets")) {
      server.Remove("secrets", data::GetString(secret, {"metadata", "name"}));
    }
  };
  EXPECT_THAT(Race({create("rb"), create("ra")}, "there is already a default backup repo", reset), IsEmpty());
  // The repository that stays, and its Secret.
  EXPECT_THAT(left, Each(2));
}

TEST_F(DefaultRace, OfTwoUpdatesOneMarkIsTakenBack) {
  Add("BackupRepo", "metadata: {name: ra}, spec: {storageProviderRef: pvc}");
  Add("BackupRepo", "metadata: {name: rb}, spec: {storageProviderRef: pvc}");
  // "main" has the mark at the start, and each run leaves it on "ra" or "rb". With no mark left,
  // both commands pass their first check.
  const auto reset = [&] {
    for (const char* name : {"main", "ra", "rb"}) {
      server.Patch("backuprepos", name, kUnmarked);
    }
  };
  EXPECT_THAT(Race({"backuprepo update rb --default", "backuprepo update ra --default"},
                   "there is already a default backup repository", reset),
              IsEmpty());
}

// Two repositories that two commands make default at once, neither seeing the other's mark before its own
// write; "ra" is the older, and so the one that the rule keeps.
class DefaultMeeting : public Repos {
 protected:
  DefaultMeeting() {
    // With no default to begin with, the first check of each command passes. The creation times
    // lie a day apart and are given here, so which one is older does not depend on how fast the
    // test runs.
    server.Patch("backuprepos", "main", kUnmarked);
    Add("BackupRepo",
        "metadata: {name: ra, creationTimestamp: '2024-01-01T00:00:00Z'}, spec: {storageProviderRef: pvc}");
    Add("BackupRepo",
        "metadata: {name: rb, creationTimestamp: '2024-01-02T00:00:00Z'}, spec: {storageProviderRef: pvc}");
  }

  bool Marked(std::string_view name) const { return Contains(Defaults(), std::string(name)); }

  // While this holds, as "ra" is marked, another command marks "rb", having seen no other default.
  void MarkTheOtherMeanwhile() {
    // Runs before the patch of "ra" takes effect, so the mark on "rb" is there when the command
    // looks again after its write, but was not when it checked.
    server.OnRequest(
        {.verb = "patch", .resource = "backuprepos", .name = "ra"},
        [this, meanwhile = mark_the_other](const ApiRequest& request) -> std::optional<HttpResponse> {
          // A patch that takes the mark back carries null and not "true", so giving way does not
          // mark "rb" anew.
          if (*meanwhile &&
              data::GetString(request.document,
                              {"metadata", "annotations", types::kDefaultBackupRepoAnnotation}) == "true") {
            server.Patch("backuprepos", "rb", kMarked);
          }
          return std::nullopt;
        });
  }
  // Atomic, as the test changes it while the hook may read it. The hook keeps its own share,
  // because the members of this class are destroyed before those of the base class, to which the
  // server belongs.
  std::shared_ptr<std::atomic<bool>> mark_the_other = std::make_shared<std::atomic<bool>>(true);

  // Waits, within a hook, for what another request brings about.
  static void AwaitWithin(const std::function<bool()>& done) {
    // Gives up after ten seconds, so if the awaited change never comes the test fails at its
    // checks and does not hang.
    PollUntil(std::chrono::milliseconds(10), std::chrono::seconds(10), done);
  }

  // Returns while the command is still running, which lets a test send it a signal or start
  // another beside it.
  Process Start(std::string_view arguments) const {
    return Process(InHome(BuiltProgram("quarx"), arguments));
  }
};

// A signal while update waits for the other command to take its mark back ends it only once it has settled
// which repository stays: where the other mark stays, it takes back its own; where that goes, it stays.
TEST_F(DefaultMeeting, ASignalDuringTheWaitLeavesOneDefault) {
  MarkTheOtherMeanwhile();
  // Null while no command runs. The hook gets the process through this pointer, because the hook
  // is set up before the first one starts.
  const auto running = std::make_shared<std::atomic<const Process*>>(nullptr);
  const auto lists = std::make_shared<std::atomic<int>>(0);
  const auto signal = std::make_shared<std::atomic<int>>(0);
  const auto other_stays = std::make_shared<std::atomic<bool>>(false);
  server.OnRequest({.verb = "list", .resource = "backuprepos"},
                   [=, this](const ApiRequest&) -> std::optional<HttpResponse> {
                     // The check, the look after the write, and then the first of the wait.
                     const Process* process = *running;
                     // Counts every listing, but acts only on the third, when the command has seen
                     // both marks and waits. A signal at the first or second would test another
                     // moment.
                     if (++*lists != 3 || process == nullptr) return std::nullopt;
                     process->Signal(*signal);
                     // However slowly quarx's signal thread is scheduled, the signal is taken first.
                     std::this_thread::sleep_for(std::chrono::milliseconds(300));
                     // Done while the listing is held back, so that its answer already shows "ra"
                     // as the only default.
                     if (!*other_stays) server.Patch("backuprepos", "rb", kUnmarked);
                     return std::nullopt;
                   });
  // With SIGINT the other mark stays and this command has to give way; with the other two it goes
  // and this one keeps its own.
  for (const auto& [number, stays] : {std::pair{SIGINT, true}, {SIGHUP, false}, {SIGTERM, false}}) {
    SCOPED_TRACE(SignalName(number));
    // The marks and the values that the hooks read have to be set before the command starts,
    // because its first listing counts already.
    for (const char* name : {"ra", "rb"}) server.Patch("backuprepos", name, kUnmarked);
    *lists = 0;
    *signal = number;
    *other_stays = stays;
    Process quarx = Start("backuprepo update ra --default");
    *running = &quarx;
    const ProgramResult result = quarx.Wait();
    *running = nullptr;
    // "ra" is the older and would normally stay. But once signalled, the command can wait no
    // longer for "rb" to give way, and taking back its own mark is the only way to leave one
    // default.
    if (stays) {
      EXPECT_THAT(result, Fails(R"(there is already a default backup repository "rb")"));
      EXPECT_THAT(Defaults(), ElementsAre("rb"));
    } else {
      // The signal does not turn the finished update into a failure.
      EXPECT_THAT(result, Succeeds("Updated."));
      EXPECT_THAT(Defaults(), ElementsAre("ra"));
    }
  }
}

// Over a slow connection the other command takes longer to give way: here every listing and change of a
// repository takes three seconds, and the other's mark goes some six and a half seconds after this one has
// begun to wait for it.
TEST_F(DefaultMeeting, OverASlowConnectionTheWaitLastsUntilTheOtherGivesWay) {
  // Only these two are slowed, and each is held before it takes effect. A get is answered at once.
  server.OnRequest({.resource = "backuprepos"}, [](const ApiRequest& request) -> std::optional<HttpResponse> {
    if (request.verb == "list" || request.verb == "patch")
      std::this_thread::sleep_for(std::chrono::seconds(3));
    return std::nullopt;
  });
  Process first = Start("backuprepo update ra --default");
  // Counted from the first start, the checks are answered at 3 and 3.5 seconds, and the marks land
  // at 6 and 6.5, so neither check sees a mark. The second command sees both at 9.5 and its mark
  // is gone at 12.5, that is 6.5 seconds after the first began to look.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Process second = Start("backuprepo update rb --default");
  EXPECT_THAT(first.Wait(), Succeeds("Updated."));
  EXPECT_THAT(second.Wait(), Fails(R"(there is already a default backup repository "ra")"));
  EXPECT_THAT(Defaults(), ElementsAre("ra"));
}

// Where the other command takes its mark back only after this one has given way, neither is default, and
// the one that waited says so in place of naming the other.
TEST_F(DefaultMeeting, OneThatGivesWayAfterItsWaitSaysWhenNoneIsLeft) {
  // Counts the listings that saw no mark; two of them mean that both commands have passed their
  // check.
  const auto unmarked_lists = std::make_shared<std::atomic<int>>(0);
  // Set once "ra" is about to lose its mark, which is what the patch of "rb" waits for.
  const auto giving_way = std::make_shared<std::atomic<bool>>(false);
  server.OnRequest({.resource = "backuprepos"},
                   [=, this](const ApiRequest& request) -> std::optional<HttpResponse> {
                     // "true" for a patch that sets the mark. One that takes it back has null
                     // there, and so comes to the later branches.
                     const std::string mark = data::GetString(
                         request.document, {"metadata", "annotations", types::kDefaultBackupRepoAnnotation});
                     if (request.verb == "list") {
                       // Both checks see no mark, and both looks after the writes see both marks.
                       if (Defaults().empty()) ++*unmarked_lists;
                       // A listing that would show a single mark is held until the second is
                       // there; otherwise the faster command would see itself alone and be done.
                       if (Defaults().size() == 1) AwaitWithin([&] { return Defaults().size() == 2; });
                     } else if (request.verb == "patch" && mark == "true") {
                       // Keeps both marks back until both checks are over, or the slower command
                       // would be refused at its check.
                       AwaitWithin([&] { return *unmarked_lists >= 2; });
                     } else if (request.verb == "patch" && request.name == "rb") {
                       // Slow to give way.
                       AwaitWithin([&] { return giving_way->load(); });
                     } else if (request.verb == "patch") {
                       *giving_way = true;
                       // Completes the order: "ra" gives up waiting and starts to take its mark
                       // back, this releases the patch of "rb", and only when that mark is gone
                       // does the one on "ra" go as well.
                       AwaitWithin([&] { return !Marked("rb"); });
                     }
                     return std::nullopt;
                   });
  Process first = Start("backuprepo update ra --default");
  Process second = Start("backuprepo update rb --default");
  const ProgramResult waited = first.Wait();
  // The first command looks again after giving way, or it would name "rb" as the default although
  // no mark is left.
  EXPECT_THAT(waited, Fails("no backup repository is default now: \"rb\", made default at the same time as "
                            "this one, is no longer default either; make one default with: quarx backuprepo "
                            "update ra --default"));
  // This one decided while "ra" still had its mark, and so it names that one.
  EXPECT_THAT(second.Wait(), Fails(R"(there is already a default backup repository "ra")"));
  EXPECT_THAT(Defaults(), IsEmpty());
}

// A lost answer once the repository is made or marked leaves it so: the error says that, and that the check
// for another default failed. One that is lost when looking again after giving way says that the other may
// be default no longer.
TEST_F(DefaultMeeting, ALostAnswerAfterTheWriteSaysWhatIsLeft) {
  // The same words end the messages of update and of create, after the part that says which
  // repository this run marked or made.
  const std::string unchecked =
      "is left as a default, and another may be one too (checking for another "
      "default failed)";
  const RequestFilter lists{.verb = "list", .resource = "backuprepos"};
  // Turned on for the case in which the listing to lose cannot be given by a fixed number, as it
  // depends on how often the command lists while it waits.
  const auto lose_after_taking_back = std::make_shared<std::atomic<bool>>(false);
  MarkTheOtherMeanwhile();
  server.OnRequest({.verb = "patch", .resource = "backuprepos"},
                   [=, this](const ApiRequest& request) -> std::optional<HttpResponse> {
                     const Value& mark = data::Get(
                         request.document, {"metadata", "annotations", types::kDefaultBackupRepoAnnotation});
                     // A null mark means that the command is giving way, so the next listing is
                     // its last look. Count 1 limits the fault to that one.
                     if (mark.is_null() && *lose_after_taking_back)
                       server.Inject(lists, Fault::Cut(), {.count = 1});
                     return std::nullopt;
                   });
  // One lost listing, and the message and the defaults that have to result. `other_marked` tells
  // the hook whether to mark "rb" meanwhile.
  struct LostCase {
    std::string command;
    // Which listing loses its answer; 0 for the one after giving way.
    int list;
    bool other_marked;
    std::string message;
    Strings defaults;
  };
  const std::string create = "backuprepo create r1 --provider pvc --default";
  // Listing 1 is the check, 2 the look after the write and 3 the first of the wait, which happens
  // only if "rb" is marked as well. So after a lost third listing both marks are left, and after a
  // lost last look only the one on "rb".
  const LostCase cases[] = {
      {"backuprepo update ra --default",
       2,
       false,
       R"(; the backup repository "ra" that this run marked )" + unchecked,
       {"ra"}},
      {create, 2, false, R"(; the BackupRepo "r1" made by this run )" + unchecked, {"r1"}},
      {"backuprepo update ra --default",
       3,
       true,
       R"(; the backup repository "ra" that this run marked )" + unchecked,
       {"ra", "rb"}},
      {"backuprepo update ra --default",
       0,
       true,
       "there is already a default backup repository \"rb\", please set \"rb\" as non-default first; whether "
       "it still is could not be told (looking again failed: ",
       {"rb"}},
  };
  for (const auto& [command, list, other_marked, message, defaults] : cases) {
    SCOPED_TRACE(fmt::format("{}, listing {}", command, list));
    // No mark may be left from the case before, or the first check would refuse the command before
    // it writes.
    for (const char* name : {"ra", "rb"}) server.Patch("backuprepos", name, kUnmarked);
    // Only the case with create leaves an r1, so it is looked up before it is removed.
    if (!Get("backuprepos", "r1").is_null()) server.Remove("backuprepos", "r1");
    *mark_the_other = other_marked;
    server.ClearFaults();
    // Exactly the listing of that number is lost; those before and after it are answered. For 0 no
    // fault is set here, as the hook sets it when the mark is taken back.
    if (list > 0) server.Inject(lists, Fault::Cut(), {.first = list, .count = 1});
    *lose_after_taking_back = list == 0;
    EXPECT_THAT(Quarx(command), Fails(message));
    // The marks are read from the server, so this shows that the message tells the truth about
    // what is left.
    EXPECT_THAT(Defaults(), ElementsAreArray(defaults));
  }
}

}  // namespace
}  // namespace quarx
