// Paths, as texts only.
#include "lib/base/files.h"
#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {
namespace {

// Looks for whichever comes last, a dot or a slash, so a dot in a directory name does not count:
// "a.d/b" has no extension, "a/b.tar.gz" has ".gz". A name such as ".profile" is all extension.
std::string_view Extension(std::string_view path) {
  const size_t last = path.find_last_of("./");
  return last != std::string_view::npos && path[last] == '.' ? path.substr(last) : "";
}

}  // namespace

void AddPathFunctions(Functions& functions) {
  functions.AddAs({"base", "osBase"}, BaseName);
  functions.AddAs({"dir", "osDir"}, DirName);
  functions.AddAs({"clean", "osClean"}, CleanPath);
  functions.AddAs({"ext", "osExt"}, Extension);
  // Only the leading slash counts, for the "os" name too.
  functions.AddAs({"isAbs", "osIsAbs"}, [](Text path) { return path.starts_with('/'); });
}

}  // namespace quarx::tmpl
