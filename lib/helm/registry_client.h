#pragma once

#include <string>
#include <string_view>

#include "lib/helm/settings.h"
#include "lib/net/http.h"
#include "lib/net/url.h"

namespace quarx::helm {

// Requests to one registry, which log in when it asks for that: with a password, or with a token that they
// get for one. Passwords come from Helm's registry file or else from Docker's.
class RegistryClient {
 public:
  // `host` may have a port.
  RegistryClient(const Settings& settings, std::string host);

  // `target` is a path with its query. Any status but 200 throws, with the kind RegistryRefusal.
  net::Response Get(std::string_view target, std::string_view accept = "*/*");

 private:
  net::Response Send(std::string_view target, std::string_view accept);
  std::string Authorize(std::string_view challenge) const;

  std::string host_;
  net::Url origin_;
  std::string config_path_;
  net::HttpClient client_;
  std::string authorization_;
};

}  // namespace quarx::helm
