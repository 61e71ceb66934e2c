#include "src/util/source.h"

#include <iterator>

#include "lib/base/files.h"
#include "lib/net/http.h"

namespace quarx::util {

std::string MultipleSourceComponents(const std::string& name, std::istream& in) {
  if (name == "-") return {std::istreambuf_iterator<char>(in), {}};
  if (name.starts_with("http://") || name.starts_with("https://")) return net::Fetch({.url = name});
  return ReadFile(name);
}

}  // namespace quarx::util
