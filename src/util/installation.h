// Where the platform is fetched from, and where it is installed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/kube/client.h"

namespace quarx::util {

// Selects the Secrets in which Helm keeps the platform's release.
inline constexpr char kDorvaneReleaseSelector[] = "name=dorvane,owner=helm";

// The country code of the caller's public address. Empty when the service gives no answer in ten seconds.
std::string GetIPLocation();

// These two choose the mirror in China, and when the country is not known.
std::string GetHelmChartRepoURL();
std::string GetDorvaneCRDsURL(std::string_view version);

struct DorvaneNamespace {
  std::string name;
  // With several installations it is of the type kFatal, and `name` is the first. After any other error
  // `name` is empty.
  std::optional<Error> error;

  // The name, or else it throws the error.
  const std::string& OrThrow() const;
};

// The empty namespace searches all.
DorvaneNamespace GetDorvaneNamespace(const kube::Client& client, std::string_view ns = {});

// Hands cluster-scoped objects over to a Helm release, so that it can adopt them if its chart makes them too.
// Those that do not exist are skipped.
void SetHelmOwner(const kube::Client& client, const kube::Resource& resource, std::string_view release_name,
                  std::string_view release_namespace, const Strings& names);

// Without surrounding white space and one leading "v" or "V".
std::string TrimVersionPrefix(std::string_view version);

}  // namespace quarx::util
