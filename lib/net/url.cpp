#include "lib/net/url.h"

#include <algorithm>

#include "lib/base/percent.h"
#include "lib/base/strings.h"

namespace quarx::net {
namespace {

bool IsScheme(std::string_view text) {
  return !text.empty() && IsAlpha(text.front()) &&
         std::ranges::all_of(text, [](char c) { return IsAlnum(c) || c == '+' || c == '-' || c == '.'; });
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

// Removes the first `separator` and what follows it from `text`, and gives the latter.
std::string CutOff(std::string_view& text, std::string_view separator) {
  const auto parts = Cut(text, separator);
  if (!parts) return {};
  text = parts->first;
  return std::string(parts->second);
}

bool ReadCredentials(std::string_view text, Url& url) {
  const std::optional<std::string> password = PathUnescape(CutOff(text, ":"));
  const std::optional<std::string> user = PathUnescape(text);
  if (!user || !password) return false;
  url.user = *user;
  url.password = *password;
  return true;
}

bool ReadAuthority(std::string_view text, Url& url) {
  if (const size_t at = text.rfind('@'); at != std::string_view::npos) {
    if (!ReadCredentials(text.substr(0, at), url)) return false;
    text.remove_prefix(at + 1);
  }
  if (text.starts_with('[')) {
    const auto parts = Cut(text.substr(1), "]");
    if (!parts || !(parts->second.empty() || parts->second.starts_with(':'))) return false;
    url.host = parts->first;
    url.port = TrimPrefix(parts->second, ":");
  } else {
    url.port = CutOff(text, ":");
    url.host = text;
  }
  return !url.host.empty() && url.host.find_first_of("[]\\<>\"") == std::string::npos &&
         std::ranges::all_of(url.port, IsDigit);
}

std::string WithoutDotSegments(std::string_view path) {
  const Strings segments = Split(TrimPrefix(path, "/"), "/");
  Strings kept;
  for (const std::string& segment : segments) {
    if (segment == ".." && !kept.empty()) kept.pop_back();
    if (segment != "." && segment != "..") kept.push_back(segment);
  }
  if (segments.back() == "." || segments.back() == "..") kept.emplace_back();
  return "/" + Join(kept, "/");
}

}  // namespace

std::string Url::Authority() const {
  const std::string name = Contains(host, ":") ? "[" + host + "]" : host;
  return port.empty() ? name : name + ":" + port;
}

std::string Url::EffectivePort() const {
  if (!port.empty()) return port;
  return scheme == "https" ? "443" : "80";
}

std::string Url::ToString() const {
  std::string text = scheme + "://";
  if (!user.empty() || !password.empty()) {
    text += PercentEncode(user, "") + (password.empty() ? "" : ":" + PercentEncode(password, "")) + "@";
  }
  text += Authority() + path;
  if (!query.empty()) text += "?" + query;
  if (!fragment.empty()) text += "#" + fragment;
  return text;
}

std::string Url::Redacted() const {
  Url bare = *this;
  bare.user.clear();
  bare.password.clear();
  return bare.ToString();
}

std::optional<Url> ParseUrl(std::string_view text) {
  const auto parts = Cut(text, "://");
  if (!parts || !IsScheme(parts->first) || std::ranges::any_of(text, IsBlankOrControl)) return std::nullopt;

  Url url{.scheme = ToLower(parts->first)};
  std::string_view rest = parts->second;
  url.fragment = CutOff(rest, "#");
  url.query = CutOff(rest, "?");
  const size_t slash = std::min(rest.find('/'), rest.size());
  url.path = rest.substr(slash);
  if (!ReadAuthority(rest.substr(0, slash), url)) return std::nullopt;
  return url;
}

std::string RedactedUrl(std::string_view text) {
  const std::optional<Url> url = ParseUrl(text);
  return url ? url->Redacted() : std::string(text);
}

std::optional<Url> ResolveUrl(const Url& base, std::string_view reference) {
  const std::string escaped = ReplaceAll(reference, " ", "%20");
  std::string_view rest = escaped;
  if (rest.starts_with("//")) return ParseUrl(base.scheme + ":" + escaped);
  if (const auto parts = Cut(rest, ":"); parts && IsScheme(parts->first)) return ParseUrl(rest);
  if (std::ranges::any_of(rest, IsBlankOrControl)) return std::nullopt;

  Url url = base;
  url.fragment = CutOff(rest, "#");
  const std::string query = CutOff(rest, "?");
  if (!rest.empty() || !query.empty()) url.query = query;
  if (rest.empty()) return url;
  const std::string folder = rest.starts_with('/') ? "" : base.path.substr(0, base.path.rfind('/') + 1);
  url.path = WithoutDotSegments(folder + std::string(rest));
  return url;
}

bool SameOrigin(const Url& a, const Url& b) {
  return a.scheme == b.scheme && EqualFold(a.host, b.host) && a.EffectivePort() == b.EffectivePort();
}

std::string PathEscape(std::string_view text) { return PercentEncode(text, "$&+=:@"); }

std::string QueryEscape(std::string_view text) { return ReplaceAll(PercentEncode(text, " "), " ", "+"); }

std::optional<std::string> PathUnescape(std::string_view text) { return PercentDecode(text); }

std::string EncodeQuery(Query query) {
  std::ranges::stable_sort(query, {}, &Query::value_type::first);
  Strings pairs;
  for (const auto& [key, value] : query) pairs.push_back(QueryEscape(key) + "=" + QueryEscape(value));
  return Join(pairs, "&");
}

}  // namespace quarx::net
