// The kinds whose every legacy field has a place in v1.
#include "src/apis/increment.h"
#include "src/conversion/conversion.h"

namespace quarx::conversion {

namespace legacy = apps::v1alpha1;
namespace v1 = apps::v1;

// The copy goes by field name and nothing is stored aside, so a field renamed in one form alone
// would be lost without notice.
v1::ComponentVersion ConvertTo(const legacy::ComponentVersion& version) {
  return apis::CopyCommonFields<v1::ComponentVersion>(version);
}

// The hub can be const here, as there is no annotation to take off it.
legacy::ComponentVersion ConvertFrom(const v1::ComponentVersion& hub) {
  return apis::CopyCommonFields<legacy::ComponentVersion>(hub);
}

v1::ServiceDescriptor ConvertTo(const legacy::ServiceDescriptor& descriptor) {
  return apis::CopyCommonFields<v1::ServiceDescriptor>(descriptor);
}

legacy::ServiceDescriptor ConvertFrom(const v1::ServiceDescriptor& hub) {
  return apis::CopyCommonFields<legacy::ServiceDescriptor>(hub);
}

}  // namespace quarx::conversion
