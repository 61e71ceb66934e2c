// Release 0.9 stores configuration constraints in another API version than 0.8. They are read before the
// definitions change, and written back in the new form afterwards.
#pragma once

#include <string>
#include <string_view>

#include "lib/kube/client.h"

namespace quarx::platform {

class VersionConversion {
 public:
  VersionConversion(const kube::Client& client, std::string_view from_version, std::string_view to_version);

  // Whether the versions belong to different minor releases.
  bool NeedConversion() const { return from_ != to_; }

  // The constraints that have not been migrated yet, in their new form. None unless 0.8 gives way to 0.9.
  Array FetchAndConversionResources() const;

  // A constraint that has changed since it was fetched fails with a conflict.
  void UpdateNewVersionResources(const Array& constraints) const;

 private:
  const kube::Client& client_;
  std::string from_;
  std::string to_;
};

}  // namespace quarx::platform
