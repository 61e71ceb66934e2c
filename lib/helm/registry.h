// Charts in OCI registries.
#pragma once

#include <string_view>

#include "lib/helm/settings.h"
#include "lib/helm/transfer.h"

namespace quarx::helm {

inline constexpr std::string_view kRegistryScheme = "oci";

// The kind of the error that a registry's refusal gives.
struct RegistryRefusal {
  int status = 0;
};

// Pulls "oci://host/path/chart", which may end in ":tag" or "@digest". Without those, `version` is a version
// or a range of them. All that has a digest is verified. Only a registry on loopback may speak plain HTTP.
ChartArchive PullFromRegistry(const Settings& settings, std::string_view url, std::string_view version);

}  // namespace quarx::helm
