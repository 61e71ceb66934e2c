#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarx::net {

// An absolute address. Path, query and fragment stay escaped as they were written.
struct Url {
  // In lower case.
  std::string scheme;
  std::string user;
  std::string password;
  // An IPv6 address is held without its brackets.
  std::string host;
  // Empty when the address names none.
  std::string port;
  std::string path;
  std::string query;
  std::string fragment;

  // "host" or "host:port".
  std::string Authority() const;
  // The port, or else 443 for https and 80 for the rest.
  std::string EffectivePort() const;
  std::string ToString() const;
  // Without user and password, for messages and logs.
  std::string Redacted() const;
  // Whether it names a user or a password, which Redacted leaves out.
  bool HasUserInfo() const { return !user.empty() || !password.empty(); }
};

// Nothing unless the text has a scheme and a host, and is free of blanks and control characters.
std::optional<Url> ParseUrl(std::string_view text);

// An address without its user and password. Any other text stays as it is.
std::string RedactedUrl(std::string_view text);

// Where `reference` leads from the document at `base`, as a link or a redirect does.
std::optional<Url> ResolveUrl(const Url& base, std::string_view reference);

// Whether scheme, host and port agree, so that credentials meant for one may go to the other.
bool SameOrigin(const Url& a, const Url& b);

// For one segment of a path, and for a key or value of a query.
std::string PathEscape(std::string_view text);
std::string QueryEscape(std::string_view text);
// Nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> PathUnescape(std::string_view text);

using Query = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x+y", sorted by key. The values of a repeated key keep their order.
std::string EncodeQuery(Query query);

}  // namespace quarx::net
