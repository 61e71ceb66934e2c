/*
 * Tests how a chart reference becomes a chart: through a repository index, a direct URL, a local
 * file, a downloader plugin or an OCI registry. The base fixture saves a repository and fetches
 * its index into the cache, and Locate then resolves references against those files. The registry
 * fixture adds a small token-protected registry on the same file server. Settings are read from
 * the environment when the fixture is built, so a test that changes variables has to read them
 * again.
 */
#include "lib/helm/downloader.h"

#include <sys/stat.h>

#include "lib/base/encoding.h"
#include "lib/helm/index.h"
#include "lib/helm/value_options.h"
#include "lib/net/http.h"
#include "tests/support/charts.h"

namespace quarx::helm {
namespace {

class DownloaderTest : public HelmTest {
 protected:
  // Replaces the repository file instead of adding to it, so only the last repository added is
  // known. If the index is bad, the error comes after the file was saved.
  void Add(const Repository& repository) {
    RepositoryFile{.repositories = {repository}}.Save(settings.repository_config);
    DownloadIndex(settings, repository);
  }

  // The version of the chart that is found, or else the error.
  std::string Locate(std::string_view reference, std::string_view version = "") {
    try {
      // No Downloader carries over from one call to the next. The version comes from the loaded
      // chart's own metadata, not from the index entry.
      return Downloader(settings).Locate(reference, version).metadata.version;
    } catch (const Error& error) {
      return error.message();
    }
  }

  Settings settings = Settings::FromEnvironment();
};

TEST_F(DownloaderTest, FindsHelmsFilesByItsVariables) {
  EXPECT_EQ(settings.repository_config, HomePath(".config/helm/repositories.yaml"));
  const ScopedVariable xdg("XDG_CACHE_HOME", "/xdg");
  const ScopedVariable home("HELM_CONFIG_HOME", "/conf");
  const ScopedVariable file("HELM_REPOSITORY_CONFIG", "/repos.yaml");
  settings = Settings::FromEnvironment();
  // The XDG folder gets "helm" appended, while HELM_CONFIG_HOME is used as it is. The variable for
  // a single file beats the one for its folder, as the last check shows.
  EXPECT_EQ(settings.repository_cache, "/xdg/helm/repository");
  EXPECT_EQ(settings.registry_config, "/conf/registry/config.json");
  EXPECT_EQ(settings.repository_config, "/repos.yaml");
}

TEST_F(DownloaderTest, ResolvesReferencesAndVersions) {
  ServeCharts(
      files, {{"db", "1.2.0"}, {"db", "2.0.0-rc.1"}, {"db", "1.10.0"}, {"db", "0.9.0+b"}, {"db", "0.9.0+a"}});
  Add({.name = "main", .url = files.Url()});
  // Without a version the newest stable one wins, by number and not by text: 1.10.0 over 1.2.0,
  // and the release candidate is passed over. It takes a range with a prerelease part, such as
  // ">1-0", to let 2.0.0-rc.1 in. For a local file the requested version has no effect: 1.2.0 is
  // asked for and 7.0.0 loaded.
  const std::array<std::string, 3> cases[] = {
      {"main/db", "", "1.10.0"},
      {"main/db", "~1.2", "1.2.0"},
      {"main/db", ">1-0", "2.0.0-rc.1"},
      {"main/db", "0.9.0+a", "0.9.0+a"},
      {files.Url("/charts/db-1.2.0.tgz"), "", "1.2.0"},
      {Write("local.tgz", TestChart{"db", "7.0.0"}.Pack()), "1.2.0", "7.0.0"},
      {"main/db", "3.0.0",
       "not found in main index. (try 'helm repo update'): no chart version found for db-3.0.0"},
      {"main/web", "", "no chart name found"},
      {"other/db", "", "repo other not found"},
      {"db", "", "should be in form of repo_name/path_to_chart, got: db"},
      {"./db", "", R"(path "./db" not found)"},
      {files.Url("/gone.tgz"), "", "/gone.tgz : 404 Not Found"},
      {"s3://bucket/db.tgz", "", "could not find protocol handler for: s3"},
  };
  for (const auto& [reference, version, expected] : cases) {
    // Compares endings because some messages start with text that varies, such as the address of
    // the test server.
    EXPECT_THAT(Locate(reference, version), EndsWith(expected));
  }
}

// The archive is the same for all these entries.
TEST_F(DownloaderTest, PassesOverTheEntriesThatHelmWouldNotLoad) {
  ServeCharts(files, {{"db", "1.0.0"}});
  std::string entries;
  // Versions 2.0.0, 3.0.0 and 4.0.0 have one defect each: an unknown type, a slash in the name, a
  // null dependency. The library entry is valid.
  for (const std::string_view entry :
       {"name: db, version: 1.0.0", "name: db, type: bogus, version: 2.0.0", "name: a/db, version: 3.0.0",
        "name: db, type: library, version: 0.1.0", "name: db, dependencies: [null], version: 4.0.0"}) {
    entries += fmt::format("{{{}, urls: [charts/db-1.0.0.tgz]}}, ", entry);
  }
  // Overwrites the index made by ServeCharts but leaves the archive it serves.
  files.Serve("/index.yaml", fmt::format("{{apiVersion: v1, entries: {{db: [{}]}}}}", entries));
  Add({.name = "main", .url = files.Url()});
  EXPECT_EQ(Locate("main/db"), "1.0.0");
  // The shared archive says 1.0.0 whichever entry is chosen, so this shows only that the entry
  // 0.1.0 is accepted. The skipped entries show up in the loop below.
  EXPECT_EQ(Locate("main/db", "0.1.0"), "1.0.0");
  for (const char* version : {"2.0.0", "3.0.0", "4.0.0"}) {
    EXPECT_THAT(Locate("main/db", version),
                EndsWith(fmt::format("no chart version found for db-{}", version)));
  }
}

TEST_F(DownloaderTest, ADamagedIndexLeavesTheCacheAlone) {
  ServeCharts(files, {{"db", "1.0.0"}});
  Add({.name = "main", .url = files.Url()});
  // An empty reply, a login page, entries of the wrong shape and broken YAML. Each must be
  // rejected before it replaces the cached index, which the last check still reads.
  for (const char* text : {"", "<html>Sign in</html>", "{apiVersion: v1, entries: [db]}", "a: [b"}) {
    files.Serve("/index.yaml", text);
    EXPECT_THROW(Add({.name = "main", .url = files.Url()}), Error) << text;
  }
  EXPECT_EQ(Locate("main/db"), "1.0.0");
}

TEST_F(DownloaderTest, AnIndexCannotNameAFileOutsideTheFolder) {
  files.Serve("/index.yaml",
              "{apiVersion: v1, entries: {../db: [{name: db, version: 1.0.0, urls: [db.tgz]}]}}");
  files.Serve("/db.tgz", "bytes");
  Add({.name = "main", .url = files.Url()});
  // The reference splits at its first slash into "main" and "../db", and that second part goes
  // into the file name.
  EXPECT_EQ(ErrorOf([&] { Downloader(settings).DownloadTo("main/../db", "", HomePath("tmp")); }),
            R"(cannot save a chart as "../db-1.0.0.tgz")");
}

TEST_F(DownloaderTest, SendsThePasswordOnlyToTheRepositorysHost) {
  FileServer mirror;
  ServeCharts(mirror, {{"db", "1.0.0"}});
  // The index names the archive by an absolute URL on the second server, which makes the download
  // leave the repository's host.
  files.Serve("/sub/index.yaml",
              fmt::format("apiVersion: v1\nentries: {{db: [{{name: db, version: 1.0.0, urls: ['{}']}}]}}",
                          mirror.Url("/charts/db-1.0.0.tgz")));
  Repository repository{
      .name = "main", .url = files.Url("/sub?key=1"), .username = "me", .password = "secret"};
  for (const bool to_all : {false, true}) {
    // The flag takes effect through the saved repository file, hence the new Add in each round.
    repository.pass_credentials_all = to_all;
    Add(repository);
    // The path of the index goes before the query: "/sub?key=1" turns into
    // "/sub/index.yaml?key=1".
    EXPECT_EQ(files.Requests().back().target, "/sub/index.yaml?key=1");
    EXPECT_EQ(files.Requests().back().Header("authorization"), net::BasicAuthorization("me", "secret"));
    EXPECT_EQ(Locate("main/db"), "1.0.0");
    // Has to follow Locate, whose download is the request examined here.
    EXPECT_EQ(mirror.Requests().back().headers.contains("authorization"), to_all);
  }
}

TEST_F(DownloaderTest, TrustsTheRepositorysAuthority) {
  const Certificates certificates = MakeCertificates();
  const HttpServer secure(
      [](const HttpRequest& request) {
        // A client without a certificate gets an empty body, which is not a valid index. The final
        // Add can therefore succeed only if the client certificate was sent as well.
        return HttpResponse{.body = request.certified ? "apiVersion: v1" : ""};
      },
      {.certificates = certificates});
  Repository repository{.name = "main",
                        .url = secure.url(),
                        .certFile = Write("me.crt", certificates.client_certificate),
                        .keyFile = Write("me.key", certificates.client_key)};
  // No authority is set yet, so the server's certificate is not accepted.
  EXPECT_THAT(ErrorOf([&] { Add(repository); }), HasSubstr("failed to verify certificate"));
  repository.caFile = Write("ca.crt", certificates.authority);
  EXPECT_NO_THROW(Add(repository));
}

TEST_F(DownloaderTest, AsksAPluginForOtherSchemes) {
  Write(".local/share/helm/plugins/s3/plugin.yaml",
        "{name: s3, downloaders: [{command: get.sh now, protocols: [s3]}]}");
  // The script prints a line of YAML, which is then merged like a values file. It shows the number
  // of arguments, the first, which comes from the command line in plugin.yaml, and the fifth,
  // which is the URL.
  chmod(Write(".local/share/helm/plugins/s3/get.sh", "#!/bin/sh\necho \"call: $HELM_PLUGIN_NAME $# $1 $5\"")
            .c_str(),
        0700);
  files.Serve("/values.yaml", "from: http");
  EXPECT_EQ((ValueOptions{.value_files = {"s3://bucket/v.yaml", files.Url("/values.yaml")}}.Merge()),
            (Object{{"call", "s3 5 now s3://bucket/v.yaml"}, {"from", "http"}}));
}

// A registry that gives out a token for the password, and lists its tags on two pages.
class RegistryTest : public DownloaderTest {
 protected:
  RegistryTest() {
    Publish("1.0.0");
    Publish("1.1.0+build");
    files.Handle("/token", [](const HttpRequest& request) {
      // The token is given out only for the right password together with the pull scope named in
      // the challenge from Respond.
      const bool known = request.Header("authorization") == net::BasicAuthorization("me", "secret") &&
                         request.Parameter("scope") == "repository:team/db:pull";
      return known ? HttpResponse{.body = R"({"token": "t0"})"} : HttpResponse{.status = 401};
    });
    files.Handle("/v2/team/db/", std::bind_front(&RegistryTest::Respond, this));
    // Docker's credentials file, which serves as long as Helm has no registry file of its own.
    Write(".docker/config.json", data::ToJson({{"auths", {{host, {{"auth", Base64Encode("me:secret")}}}}}}));
  }

  // Stores the archive under its digest and a manifest that points to it. The manifest can be
  // fetched both by tag and by digest.
  void Publish(const std::string& version) {
    const std::string bytes = TestChart{"db", version}.Pack();
    blob = "blobs/sha256:" + Sha256Hex(bytes);
    content[blob] = bytes;
    const std::string manifest = fmt::format(
        R"({{"layers": [{{"mediaType": "application/vnd.cncf.helm.chart.content.v1.tar+gzip", "digest": "sha256:{}"}}]}})",
        Sha256Hex(bytes));
    digest = "sha256:" + Sha256Hex(manifest);
    // A tag cannot contain a plus sign, so 1.1.0+build is stored as manifests/1.1.0_build.
    content["manifests/" + ReplaceAll(version, "+", "_")] = content["manifests/" + digest] = manifest;
  }

  HttpResponse Respond(const HttpRequest& request) {
    // Applies to tags, manifests and blobs alike, so nothing is served before the token has been
    // fetched from the realm.
    if (request.Header("authorization") != "Bearer t0") {
      return {.status = 401,
              .headers = {
                  {"WWW-Authenticate",
                   fmt::format(R"(Bearer realm="{}",service=test,scope="repository:team/db:pull")", realm)}}};
    }
    // The target keeps its query. The second page, "tags/list?last=latest", therefore misses the
    // comparison below and is found in the content map.
    const std::string name(TrimPrefix(request.target, "/v2/team/db/"));
    if (name == "tags/list") {
      return {.body = R"({"tags": ["1.0.0", "latest"]})",
              .headers = {{"Link", R"(</v2/team/db/tags/list?last=latest>; rel="next")"}}};
    }
    if (content.contains(name)) return {.body = content[name]};
    return {.status = 404, .body = R"({"errors": [{"message": "manifest unknown"}]})"};
  }

  // Must stay ahead of the chart reference, whose initializer uses it.
  const std::string host{TrimPrefix(files.Url(), "http://")};
  const std::string chart = "oci://" + host + "/team/db";
  std::string realm = files.Url("/token");
  StringMap content = {{"tags/list?last=latest", R"({"tags": ["1.1.0_build"]})"}};
  // Of the last version that was published.
  std::string blob;
  std::string digest;
};

TEST_F(RegistryTest, PullsByRangeTagAndDigest) {
  // This version is listed only on the second page, so finding it means that the Link header was
  // followed. The tag "latest" is no version and is passed over.
  EXPECT_EQ(Locate(chart), "1.1.0+build");
  EXPECT_EQ(Locate(chart, "<1.1"), "1.0.0");
  EXPECT_EQ(Locate(chart + ":1.0.0"), "1.0.0");
  EXPECT_EQ(Locate(chart + "@" + digest), "1.1.0+build");
  // The file name has the plus sign back, not the underscore of the tag.
  EXPECT_EQ(Downloader(settings).Download(chart, "1.1.0+build").file_name, "db-1.1.0+build.tgz");
  EXPECT_THAT(Locate(chart, "2.0.0"), EndsWith("404 Not Found: manifest unknown"));
  EXPECT_THAT(Locate(chart + "/../x"), StartsWith("invalid registry reference"));
}

TEST_F(RegistryTest, RefusesContentThatDoesNotMatchItsDigest) {
  // The manifest still carries the digest of the old bytes, so the check of the blob is the one
  // that fails.
  content[blob] = TestChart{"db", "6.6.6"}.Pack();
  EXPECT_THAT(Locate(chart), StartsWith("digest mismatch"));
  // Now the manifest under the pinned digest is that of 1.0.0. Its blob is intact, so only a check
  // of the manifest itself can notice.
  content["manifests/" + digest] = content["manifests/1.0.0"];
  EXPECT_THAT(Locate(chart + "@" + digest), StartsWith("digest mismatch"));
}

TEST_F(RegistryTest, ReportsWhatKeepsItFromLoggingIn) {
  // Helm's own file takes precedence over Docker's, which still has the right password.
  Write(".config/helm/registry/config.json",
        data::ToJson({{"auths", {{host, {{"auth", Base64Encode("me:old")}}}}}}));
  EXPECT_EQ(Locate(chart), "failed to log in to " + host + ": 401 Unauthorized");
  // Respond reads the realm at each request, so the change reaches the next challenge. The
  // password must not go to such a plain http address.
  realm = "http://login.invalid/token";
  EXPECT_THAT(Locate(chart), EndsWith("is not an https address"));
  Write(".config/helm/registry/config.json", "{");
  EXPECT_THAT(Locate(chart), StartsWith("invalid credentials file"));
}

}  // namespace
}  // namespace quarx::helm
