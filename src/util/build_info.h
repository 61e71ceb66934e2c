// What was fixed when the program was built.
#pragma once

namespace quarx::util {

extern const char kVersion[];
extern const char kGitVersion[];
extern const char kGitCommit[];
extern const char kBuildDate[];
extern const char kCompiler[];
extern const char kCompilerVersion[];
// Such as "linux" and "amd64", the names by which Kubernetes tools know them.
extern const char kOperatingSystem[];
extern const char kArchitecture[];

// The version of the platform that is installed unless the user asks for another.
inline constexpr char kDefaultDorvaneVersion[] = "1.0.2";

}  // namespace quarx::util
