// The functions of libcurl, which is opened on first use. Private to this layer.
#pragma once

#include <curl/curl.h>
#include <openssl/ssl.h>

#include "lib/base/shared_library.h"

namespace quarx::net {

struct CurlFunctions {
  SharedLibrary library{"libcurl.so.4"};
  LIBRARY_FUNCTION(curl_easy_cleanup);
  LIBRARY_FUNCTION(curl_easy_getinfo);
  LIBRARY_FUNCTION(curl_easy_init);
  LIBRARY_FUNCTION(curl_easy_recv);
  LIBRARY_FUNCTION(curl_easy_reset);
  LIBRARY_FUNCTION(curl_easy_send);
  LIBRARY_FUNCTION(curl_easy_setopt);
  LIBRARY_FUNCTION(curl_easy_strerror);
  LIBRARY_FUNCTION(curl_global_init);
  LIBRARY_FUNCTION(curl_multi_add_handle);
  LIBRARY_FUNCTION(curl_multi_cleanup);
  LIBRARY_FUNCTION(curl_multi_info_read);
  LIBRARY_FUNCTION(curl_multi_init);
  LIBRARY_FUNCTION(curl_multi_perform);
  LIBRARY_FUNCTION(curl_multi_poll);
  LIBRARY_FUNCTION(curl_multi_remove_handle);
  LIBRARY_FUNCTION(curl_slist_append);
  LIBRARY_FUNCTION(curl_slist_free_all);
  // Of the OpenSSL that libcurl brings along.
  LIBRARY_FUNCTION(SSL_CTX_set_cert_verify_callback);
};

// Throws when the library is not installed.
const CurlFunctions& Libcurl();

}  // namespace quarx::net
