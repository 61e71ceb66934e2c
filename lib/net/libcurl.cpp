#include "lib/net/libcurl.h"

#include "lib/base/error.h"

namespace quarx::net {

const CurlFunctions& Libcurl() {
  static const CurlFunctions kFunctions = [] {
    const CurlFunctions functions;
    if (functions.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw Error("cannot initialise libcurl");
    return functions;
  }();
  return kFunctions;
}

}  // namespace quarx::net
