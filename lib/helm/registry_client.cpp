/*
 * Sends GET requests to one registry and logs in when challenged. Get sends a request, and on a
 * 401 has Authorize find credentials and turn them into a header value, trading them for a token
 * if the challenge asks for one; then it sends the request again. That value and the scheme, which
 * can fall from https to http on loopback, stay in the client and shape its later requests.
 * Credentials come from a JSON file or a helper program that the file names, and are looked up
 * anew at each login.
 */
#include "lib/helm/registry_client.h"

#include <algorithm>

#include "lib/base/encoding.h"
#include "lib/base/format.h"
#include "lib/base/process.h"
#include "lib/base/regex.h"
#include "lib/data/json.h"
#include "lib/helm/loader.h"
#include "lib/helm/registry.h"

namespace quarx::helm {
namespace {

constexpr int kUnauthorized = 401;

struct Credentials {
  std::string user;
  std::string password;
  // Stands for both, and is traded for a token by a POST.
  std::string identity_token;

  // A user name alone counts as empty, so that FindCredentials goes on to the next file.
  bool empty() const { return password.empty() && identity_token.empty(); }
};

bool IsLoopback(const net::Url& url) {
  const bool is_numeric = std::ranges::all_of(url.host, [](char c) { return IsDigit(c) || c == '.'; });
  return url.host == "localhost" || url.host == "::1" || (is_numeric && url.host.starts_with("127."));
}

Credentials AskHelper(const std::string& helper, const std::string& server) {
  const std::string name = "docker-credential-" + helper;
  // The name comes from a configuration file and is about to be run, so it must be a plain one. A
  // helper that is missing or fails gives empty credentials and no error, which lets the search
  // continue.
  if (!IsPlainName(name) || !LookPath(name)) return {};
  const ProgramResult result = RunProgram({.args = {name, "get"}, .input = server});
  if (!result.ok()) return {};
  const Value answer = WithContext("invalid answer of " + name, [&] { return data::ParseJson(result.out); });
  const std::string user = data::GetString(answer, {"Username"});
  const std::string secret = data::GetString(answer, {"Secret"});
  // By the convention of Docker's helpers, the user "<token>" marks the secret as an identity
  // token, not a password.
  return user == "<token>" ? Credentials{.identity_token = secret} : Credentials{user, secret};
}

Credentials ReadAuth(const Value& auth) {
  Credentials credentials{data::GetString(auth, {"username"}), data::GetString(auth, {"password"}),
                          data::GetString(auth, {"identitytoken"})};
  const std::string pair = Base64Decode(data::GetString(auth, {"auth"}));
  // The combined form replaces the separate user and password, but only if it decodes to a text
  // with a colon; otherwise those stay.
  if (const auto parts = Cut(pair, ":")) std::tie(credentials.user, credentials.password) = *parts;
  return credentials;
}

Credentials ReadCredentials(const std::string& path, const std::string& server) {
  const std::string text = FileExists(path) ? ReadFile(path) : "";
  // A missing or blank file means no credentials, whereas one with broken JSON throws.
  if (Trim(text).empty()) return {};
  const Value config = WithContext("invalid credentials file " + path, [&] { return data::ParseJson(text); });

  std::string helper = data::GetString(config, {"credHelpers", server});
  if (helper.empty()) helper = data::GetString(config, {"credsStore"});
  // A helper for this server goes before the general one. Once either is named, the "auths" of the
  // same file are not read, even if the helper knows nothing.
  if (!helper.empty()) return AskHelper(helper, server);

  for (const auto& [key, auth] : data::GetObject(config, {"auths"})) {
    const std::optional<net::Url> url = net::ParseUrl(key);
    // A key may be the bare server or a whole URL, of which only the authority counts, so a path
    // after it does not prevent a match.
    if (key == server || (url && url->Authority() == server)) return ReadAuth(auth);
  }
  return {};
}

Credentials FindCredentials(const std::string& helm_config, const std::string& server) {
  Credentials credentials = ReadCredentials(helm_config, server);
  if (!credentials.empty()) return credentials;
  // This variable names a folder, not the file in it.
  const std::string folder = GetEnv("DOCKER_CONFIG");
  return ReadCredentials(
      JoinPath(folder.empty() ? JoinPath(GetEnv("HOME"), ".docker") : folder, "config.json"), server);
}

StringMap ChallengeParameters(std::string_view challenge) {
  // A value may be quoted or bare. The quoted form comes first so that commas inside it survive,
  // as in scope="repository:app:pull,push".
  static const Regex parameter(R"re((\w+)=(?:"([^"]*)"|([^,\s]*)))re");
  StringMap parameters;
  for (const Regex::Groups& match : parameter.FindAll(challenge)) {
    parameters[ToLower(match[1])] = match[2].empty() ? match[3] : match[2];
  }
  return parameters;
}

net::Request TokenRequest(const StringMap& challenge, const Credentials& credentials) {
  std::optional<net::Url> realm = net::ParseUrl(ValueOf(challenge, "realm"));
  // The realm comes from the registry's answer, and the request may carry a password or token
  // there. Plain HTTP is therefore accepted only on loopback.
  if (!realm || (realm->scheme != "https" && !(realm->scheme == "http" && IsLoopback(*realm)))) {
    throw Error("the registry's token service {} is not an https address",
                Quote(ValueOf(challenge, "realm")));
  }
  net::Query query;
  for (const char* key : {"service", "scope"}) {
    if (challenge.contains(key)) query.emplace_back(key, ValueOf(challenge, key));
  }
  // An identity token travels in the body of a POST, as an OAuth 2 refresh. Without one the
  // request is a GET, with Basic authorization if there is a password, or else anonymous, which
  // may be enough for public charts.
  if (!credentials.identity_token.empty()) {
    query.insert(query.end(), {{"grant_type", "refresh_token"},
                               {"refresh_token", credentials.identity_token},
                               {"client_id", "helm"}});
    return {.method = "POST",
            .url = realm->ToString(),
            .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
            .body = net::EncodeQuery(query),
            .timeout = kTransferTimeout};
  }
  // The realm may have a query of its own, which is kept: "a=1" becomes "a=1&service=...".
  realm->query += (realm->query.empty() ? "" : "&") + net::EncodeQuery(query);
  net::Request request{.url = realm->ToString(), .timeout = kTransferTimeout};
  if (!credentials.empty()) {
    request.headers.emplace_back("Authorization",
                                 net::BasicAuthorization(credentials.user, credentials.password));
  }
  return request;
}

// What the registry says of a failure, if its answer is the usual JSON.
std::string Explanation(const net::Response& response) {
  // The explanation is an extra, so a body that cannot be read must not replace the error with the
  // status.
  try {
    const Value body = data::ParseJson(response.body);
    const Array& errors = data::GetArray(body, {"errors"});
    return errors.empty() ? "" : ": " + data::GetString(errors.front(), {"message"});
  } catch (const Error&) {
    return "";
  }
}

// Logging in passes through here too, so a refusal by the token service also carries
// RegistryRefusal with its status.
net::Response Checked(net::Response response, std::string_view what) {
  if (response.status == 200) return response;
  throw Error("{}: {}{}", what, response.StatusLine(), Explanation(response))
      .With(RegistryRefusal{response.status});
}

}  // namespace

RegistryClient::RegistryClient(const Settings& settings, std::string host)
    : host_(std::move(host)), config_path_(settings.registry_config), client_({.user_agent = kUserAgent}) {
  const std::optional<net::Url> origin = net::ParseUrl("https://" + host_);
  if (!origin) throw Error("invalid registry {}", Quote(host_));
  origin_ = *origin;
}

net::Response RegistryClient::Get(std::string_view target, std::string_view accept) {
  net::Response response = Send(target, accept);
  if (response.status == kUnauthorized) {
    authorization_ = Authorize(response.Header("WWW-Authenticate"));
    // Without credentials the same request would only be refused again, so the first answer is
    // reported. There is one retry: a second 401 throws in Checked.
    if (!authorization_.empty()) response = Send(target, accept);
  }
  return Checked(std::move(response), fmt::format("GET {}{}", host_, target));
}

net::Response RegistryClient::Send(std::string_view target, std::string_view accept) {
  net::Request request{.url = fmt::format("{}://{}{}", origin_.scheme, origin_.Authority(), target),
                       .headers = {{"Accept", std::string(accept)}},
                       .timeout = kTransferTimeout,
                       .max_body_size = kMaxChartSize};
  if (!authorization_.empty()) request.headers.emplace_back("Authorization", authorization_);
  try {
    return client_.Send(request);
  } catch (const Error& error) {
    // A registry on this machine seldom has a certificate.
    if (origin_.scheme == "http" || !IsLoopback(origin_) || !error.Is<net::ConnectionFailure>()) throw;
    // The change outlasts this request, so later ones go straight to HTTP. It also ends the
    // recursion, since a second failure finds the scheme "http" and is rethrown.
    origin_.scheme = "http";
    return Send(target, accept);
  }
}

// The value of the Authorization header that answers the challenge; empty when there is none to give.
std::string RegistryClient::Authorize(std::string_view challenge) const {
  const Credentials credentials = FindCredentials(config_path_, host_);
  // The scheme's name is compared without regard to case. Any challenge that is not a bearer one
  // is answered with Basic.
  if (!ToLower(challenge).starts_with("bearer ")) {
    return credentials.empty() ? "" : net::BasicAuthorization(credentials.user, credentials.password);
  }
  const net::Response response =
      Checked(client_.Send(TokenRequest(ChallengeParameters(challenge), credentials)),
              "failed to log in to " + host_);
  const Value answer =
      WithContext("invalid token from " + host_, [&] { return data::ParseJson(response.body); });
  // Token services use either name for the token; "token" wins if both are present.
  const std::string token = data::GetString(answer, {"token"});
  return "Bearer " + (token.empty() ? data::GetString(answer, {"access_token"}) : token);
}

}  // namespace quarx::helm
