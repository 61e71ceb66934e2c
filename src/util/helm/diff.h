#pragma once

#include <ostream>
#include <string_view>

namespace quarx::util::helm {

// The rendered manifest of a release, and the version to label it with.
struct VersionedManifest {
  std::string_view manifest;
  std::string_view version;
};

enum class Details { kHide, kShow };

// Prints how the schemas of the CRDs changed, then which CRDs came and went and, as details, a diff of every
// object. Versions, images, descriptions and the objects for monitoring are left out of the comparison.
void OutputDiff(const VersionedManifest& before, const VersionedManifest& after, std::ostream& out,
                Details details);

}  // namespace quarx::util::helm
