/*
 * Gives templates semantic versions as values with methods, and a test of a version against a
 * constraint. MakeVersion puts a SemVer into a struct of type kVersion, and the methods get it
 * back through VersionOf, which checks the type first. Versions are not changed in place: the Inc
 * methods make new ones.
 */
#include "lib/base/semver.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {
namespace {

// Declared early because kVersion refers to both, while their bodies refer to kVersion.
const Functions& VersionMethods();
const SemVer& VersionOf(Any datum);

constexpr Type kVersion{
    .name = "*semver.Version",
    .methods = VersionMethods,
    .format = [](Any self) { return VersionOf(self).String(); },
    .encode = [](Any self) { return Value(VersionOf(self).String()); },
};

const SemVer& VersionOf(Any datum) {
  // The check must come before the cast, which gives a null pointer for a datum that holds
  // something else. The result refers to the version inside the datum.
  if (!datum.has_type(kVersion)) {
    throw Error("wrong type for value; expected {}; got {}", kVersion.name, datum.TypeName());
  }
  return *std::any_cast<SemVer>(&datum.members().hidden);
}

Datum MakeVersion(SemVer version) { return {Struct{.hidden = std::move(version)}, kVersion}; }

template <size_t kIndex>
Datum Number(Any self) {
  return {static_cast<int64_t>(VersionOf(self).numbers()[kIndex]), IntType::kUint64};
}

// Reduces the order to -1, 0 or 1. The methods from Equal to GreaterThanEqual all rest on it.
int64_t Compare(Any self, Any other) {
  const auto order = VersionOf(self) <=> VersionOf(other);
  if (order == 0) return 0;
  return order < 0 ? -1 : 1;
}

const Functions& VersionMethods() {
  // Built on the first call and kept, so the reference returned stays valid.
  static const Functions kMethods = [] {
    Functions methods;
    methods.Add("Major", Number<0>);
    methods.Add("Minor", Number<1>);
    methods.Add("Patch", Number<2>);
    methods.Add("Prerelease", [](Any self) { return VersionOf(self).prerelease(); });
    methods.Add("Metadata", [](Any self) { return VersionOf(self).metadata(); });
    methods.Add("Original", [](Any self) { return VersionOf(self).original(); });
    methods.Add("String", kVersion.format);
    methods.Add("Compare", Compare);
    methods.Add("Equal", [](Any self, Any other) { return Compare(self, other) == 0; });
    methods.Add("LessThan", [](Any self, Any other) { return Compare(self, other) < 0; });
    methods.Add("LessThanEqual", [](Any self, Any other) { return Compare(self, other) <= 0; });
    methods.Add("GreaterThan", [](Any self, Any other) { return Compare(self, other) > 0; });
    methods.Add("GreaterThanEqual", [](Any self, Any other) { return Compare(self, other) >= 0; });
    // Built from the numbers alone, so prerelease and metadata are dropped.
    methods.Add("IncMajor", [](Any self) { return MakeVersion({VersionOf(self).major() + 1, 0, 0}); });
    methods.Add("IncMinor", [](Any self) {
      return MakeVersion({VersionOf(self).major(), VersionOf(self).minor() + 1, 0});
    });
    methods.Add("IncPatch", [](Any self) {
      const SemVer& version = VersionOf(self);
      // A prerelease comes before its release, so dropping the suffix is already the step up:
      // 1.2.3-beta gives 1.2.3, while 1.2.3 gives 1.2.4.
      return MakeVersion(
          {version.major(), version.minor(), version.patch() + (version.prerelease().empty() ? 1 : 0)});
    });
    return methods;
  }();
  return kMethods;
}

}  // namespace

void AddVersionFunctions(Functions& functions) {
  functions.Add("semver", [](Text text) { return MakeVersion(SemVer::Parse(text)); });
  // Takes two texts and answers true or false, unlike the method Compare, which gives a number.
  functions.Add("semverCompare", [](Text constraint, Text version) {
    return VersionConstraint::Parse(constraint).Admits(SemVer::Parse(version));
  });
}

}  // namespace quarx::tmpl
