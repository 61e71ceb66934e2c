// The names under which the platform is installed, and the selectors that find its objects.
#pragma once

#include <string_view>
#include <vector>

#include "src/apis/extensions/v1alpha1/addon.h"

namespace quarx::platform {

inline constexpr char kChartName[] = "dorvane";
inline constexpr char kChartReference[] = "dorvane/dorvane";
inline constexpr char kReleaseName[] = "dorvane";
inline constexpr char kDefaultNamespace[] = "dv-system";

// Shown in place of a secret.
inline constexpr char kMask[] = "******";
// The values of the chart that hold credentials.
inline constexpr std::string_view kSecretPaths[] = {"cloudProvider.accessKey", "cloudProvider.secretKey"};

// Whatever belongs to the platform's chart, in any release.
inline constexpr char kChartSelector[] = "app.kubernetes.io/name=dorvane";
// What the platform's release has installed, its own add-ons among it.
inline constexpr char kReleaseSelector[] =
    "app.kubernetes.io/instance=dorvane,app.kubernetes.io/name=dorvane";

// The platform's release, then those of the add-ons.
Strings ReleaseNames(const std::vector<extensions::v1alpha1::Addon>& addons);

// One or two selectors that together find the objects of those releases.
Strings BuildResourceLabelSelectors(const std::vector<extensions::v1alpha1::Addon>& addons);

}  // namespace quarx::platform
