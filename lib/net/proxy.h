// The proxy variables, read as kubectl and helm read them. libcurl's own rules differ: it ignores HTTP_PROXY,
// heeds ALL_PROXY and sends loopback traffic to the proxy.
#pragma once

#include <string>
#include <string_view>

#include "lib/net/url.h"

namespace quarx::net {

// Whether a NO_PROXY list of domains, addresses and CIDR ranges, each with an optional port, covers `url`.
// Loopback is always covered.
bool BypassesProxy(const Url& url, std::string_view no_proxy);

// The proxy for `url`, or the empty text for a direct connection.
std::string ProxyFromEnvironment(const Url& url);

// The address by which libcurl uses a proxy as kubectl does. Left to itself it would take port 1080 for an
// HTTP proxy, and look up here the names that only the network behind a SOCKS proxy knows.
std::string SpellOutProxy(const std::string& proxy);

}  // namespace quarx::net
