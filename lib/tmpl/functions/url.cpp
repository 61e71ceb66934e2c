// URL references. Unlike the addresses of lib/net they may be relative or opaque.
#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/percent.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {
namespace {

std::string Decoded(std::string_view text) {
  auto plain = PercentDecode(text);
  if (!plain) throw Error("unable to parse url: invalid URL escape in {}", Quote(text));
  return std::move(*plain);
}

// Takes from `text` what precedes the first of `ends`.
std::string_view TakeUntil(std::string_view& text, std::string_view ends) {
  // Without any of `ends`, the search gives npos and the whole text is taken. The delimiter itself
  // stays in `text`, so callers strip it or read on from it.
  const std::string_view taken = text.substr(0, text.find_first_of(ends));
  text.remove_prefix(taken.size());
  return taken;
}

// Returns the scheme in lower case and moves `text` past its colon. When there is none, it returns
// "" and leaves `text` as it was.
std::string TakeScheme(std::string_view& text) {
  if (text.starts_with(':')) throw Error("unable to parse url: missing protocol scheme");
  const auto end =
      std::ranges::find_if_not(text, [](char c) { return IsAlnum(c) || c == '+' || c == '-' || c == '.'; });
  // The end is tested before it is read, which also covers an empty text. "1a:b" has no scheme, as
  // it starts with a digit, and ParseReference then refuses its colon.
  if (end == text.end() || *end != ':' || !IsAlpha(text[0])) return "";
  std::string scheme = ToLower({text.begin(), end});
  text = {end + 1, text.end()};
  return scheme;
}

std::string NormalUserInfo(std::string_view text) {
  // Split before decoding, so that an encoded colon in the name does not count as the separator.
  // Decoding and encoding again gives equal parts one spelling.
  Strings parts = Split(text, ":", 2);
  for (std::string& part : parts) part = PercentEncode(Decoded(part), "$&+,;=");
  return Join(parts, ":");
}

std::string_view HostName(std::string_view host) {
  const size_t colon = host.rfind(':');
  // A host that ends with "]" has no port, and its colons belong to the address: "[::1]" gives
  // "::1", and so does "[::1]:80" once ":80" is cut. A bare colon counts as an empty port and
  // passes.
  if (colon != std::string_view::npos && !host.ends_with(']')) {
    const std::string_view port = host.substr(colon);
    if (!std::ranges::all_of(port.substr(1), IsDigit)) {
      throw Error("unable to parse url: invalid port {} after host", Quote(port));
    }
    host = host.substr(0, colon);
  }
  return TrimSuffix(TrimPrefix(host, "["), "]");
}

Dict ParseReference(std::string_view text) {
  // The order matters, as each step takes from the front what the next must not see. A "?" behind
  // "#" is thus part of the fragment: "a?b#c?d" has the query "b" and the fragment "c?d".
  const std::string scheme = TakeScheme(text);
  std::string_view path = TakeUntil(text, "?#");
  const std::string_view query = TrimPrefix(TakeUntil(text, "#"), "?");
  std::string_view opaque;
  std::string_view host;
  std::string user_info;
  if (path.starts_with("//")) {
    path.remove_prefix(2);
    host = TakeUntil(path, "/");
    // The last "@" counts, so earlier ones belong to the user info.
    if (const size_t at = host.rfind('@'); at != std::string_view::npos) {
      user_info = NormalUserInfo(host.substr(0, at));
      host.remove_prefix(at + 1);
    }
  } else if (!scheme.empty() && !path.starts_with('/')) {
    // A scheme with no slash behind it makes the rest opaque: "mailto:x" gives the opaque part "x"
    // and an empty path.
    opaque = std::exchange(path, "");
  } else if (Contains(path.substr(0, path.find('/')), ":")) {
    throw Error("unable to parse url: first path segment in URL cannot contain colon");
  }
  return {{"scheme", scheme},
          {"opaque", opaque},
          {"userinfo", user_info},
          {"host", host},
          {"hostname", HostName(host)},
          {"path", Decoded(path)},
          {"query", query},
          {"fragment", Decoded(TrimPrefix(text, "#"))}};
}

// The reverse of ParseReference. It does not read "hostname", so a change to that key alone has no
// effect; "host" is what counts.
std::string JoinReference(const DictArg& parts) {
  const auto part = [&](std::string_view key) -> std::string {
    const Datum* value = parts.dict().Find(key);
    // A missing key counts as an empty part, but one of another kind is an error.
    if (value == nullptr) return "";
    if (!value->is(Kind::kText)) {
      throw Error("unable to parse {} key, must be of type string, but {} found", key, value->KindName());
    }
    return value->text();
  };
  const auto unless_empty = [](std::string_view before, const std::string& text,
                               std::string_view after = "") {
    return text.empty() ? "" : fmt::format("{}{}{}", before, text, after);
  };
  std::string url = unless_empty("", part("scheme"), ":") + part("opaque");
  // An opaque part stands in for user info, host and path, which are then left out.
  if (part("opaque").empty()) {
    const std::string authority = unless_empty("", NormalUserInfo(part("userinfo")), "@") +
                                  PercentEncode(part("host"), "!$&'()*+,;=:[]<>\"");
    const std::string path = PercentEncode(part("path"), "$&+,/:;=@");
    if (!authority.empty() || (!url.empty() && !path.empty())) url += "//" + authority;
    // Keeps host and path apart when the path lacks its slash: "h" and "a" give "//h/a".
    url += unless_empty(part("host").empty() || path.starts_with('/') ? "" : "/", path);
  }
  // The query goes in as it is, since ParseReference hands it out undecoded.
  return url + unless_empty("?", part("query")) +
         unless_empty("#", PercentEncode(part("fragment"), "$&+,/:;=?@!()*"));
}

}  // namespace

void AddUrlFunctions(Functions& functions) {
  functions.Add("urlParse", ParseReference);
  functions.Add("urlJoin", JoinReference);
  // A template must not send anything anywhere, not even a name to a resolver.
  functions.Add("getHostByName", [](Text /*name*/) { return ""; });
}

}  // namespace quarx::tmpl
