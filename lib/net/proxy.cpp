#include "lib/net/proxy.h"

#include <algorithm>
#include <array>

#include <arpa/inet.h>

#include "lib/base/process.h"
#include "lib/base/strings.h"

namespace quarx::net {
namespace {

struct Address {
  std::array<unsigned char, 16> bytes{};
  size_t bits = 0;
};

std::optional<Address> ParseAddress(const std::string& text) {
  const bool v6 = Contains(text, ":");
  Address address{.bits = v6 ? 128U : 32U};
  if (inet_pton(v6 ? AF_INET6 : AF_INET, text.c_str(), address.bytes.data()) != 1) return std::nullopt;
  return address;
}

// `range` is one address, or one with a prefix length.
bool InRange(const std::string& host, std::string_view range) {
  const Strings parts = Split(range, "/", 2);
  const std::optional<Address> address = ParseAddress(host);
  const std::optional<Address> network = ParseAddress(parts.front());
  if (!address || !network || address->bits != network->bits) return false;
  const std::optional<uint64_t> length = parts.size() == 2 ? ParseUint(parts.back()) : network->bits;
  if (!length || *length > network->bits) return false;
  for (size_t bit = 0; bit < *length; ++bit) {
    if (((address->bytes[bit / 8] ^ network->bytes[bit / 8]) & (0x80U >> (bit % 8))) != 0) return false;
  }
  return true;
}

// "example.com" covers that name and those below it; ".example.com" only those below.
bool Covers(std::string_view entry, const std::string& host, std::string_view port) {
  if (entry == "*" || InRange(host, entry)) return true;
  if (Contains(entry, "/")) return false;
  const std::optional<Url> rule = ParseUrl("http://" + std::string(TrimPrefix(entry, "*")));
  if (!rule || (!rule->port.empty() && rule->port != port)) return false;
  return host == rule->host || host.ends_with(rule->host.starts_with('.') ? rule->host : "." + rule->host);
}

std::string UpperOrLowerVariable(const std::string& name) {
  const std::string value = GetEnv(name);
  return value.empty() ? GetEnv(ToLower(name)) : value;
}

}  // namespace

bool BypassesProxy(const Url& url, std::string_view no_proxy) {
  const std::string host = ToLower(url.host);
  if (host == "localhost" || InRange(host, "127.0.0.0/8") || InRange(host, "::1")) return true;
  return std::ranges::any_of(Split(ToLower(no_proxy), ","), [&](const std::string& entry) {
    return Covers(Trim(entry), host, url.EffectivePort());
  });
}

std::string ProxyFromEnvironment(const Url& url) {
  const std::string proxy = UpperOrLowerVariable(url.scheme == "https" ? "HTTPS_PROXY" : "HTTP_PROXY");
  return proxy.empty() || BypassesProxy(url, UpperOrLowerVariable("NO_PROXY")) ? "" : proxy;
}

std::string SpellOutProxy(const std::string& proxy) {
  std::optional<Url> url = ParseUrl(Contains(proxy, "://") ? proxy : "http://" + proxy);
  if (!url) return proxy;
  if (url->scheme == "socks5") url->scheme = "socks5h";
  if (url->port.empty()) url->port = url->scheme.starts_with("socks") ? "1080" : url->EffectivePort();
  return url->ToString();
}

}  // namespace quarx::net
