// A plain HTTP server on loopback, for chart repositories and downloads.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/server/http_server.h"

namespace quarx {

// Paths begin with "/". One that nothing serves gets status 404.
class FileServer {
 public:
  FileServer();

  // Such as "http://127.0.0.1:40123", followed by `path`.
  std::string Url(std::string_view path = "") const;

  void Serve(const std::string& path, std::string content);
  // For an error, a redirect or an answer that breaks off.
  void Answer(const std::string& path, HttpResponse response);
  // A path that ends in "/" takes everything beneath it. The longest one that fits a request wins.
  void Handle(const std::string& path, HttpHandler handler);
  // Serves the files that are in `folder` at the time of each request. `path` ends in "/".
  void ServeFolder(const std::string& path, const std::string& folder);

  std::vector<HttpRequest> Requests() const;
  // The path of each request.
  Strings Paths() const;

 private:
  HttpResponse Respond(const HttpRequest& request);

  mutable std::mutex mutex_;
  Map<std::shared_ptr<HttpHandler>> handlers_;
  std::vector<HttpRequest> requests_;
  // Last, so that it stops before the rest is destroyed.
  HttpServer server_;
};

}  // namespace quarx
