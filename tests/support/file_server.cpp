/*
 * Answers HTTP requests from a table of handlers by path and records each request. Serve, Answer
 * and ServeFolder all go through Handle, and Respond picks the handler when a request comes. The
 * mutex guards both the table and the record.
 */
#include "tests/support/file_server.h"

#include "lib/base/files.h"

namespace quarx {
namespace {

HttpResponse Missing() { return {.status = 404, .body = "404 page not found\n"}; }

HttpResponse Content(std::string bytes) {
  return {.body = std::move(bytes), .content_type = "application/octet-stream"};
}

}  // namespace

FileServer::FileServer() : server_([this](const HttpRequest& request) { return Respond(request); }) {}

std::string FileServer::Url(std::string_view path) const { return server_.url() + std::string(path); }

void FileServer::Serve(const std::string& path, std::string content) {
  Answer(path, Content(std::move(content)));
}

void FileServer::Answer(const std::string& path, HttpResponse response) {
  Handle(path, [response = std::move(response)](const HttpRequest&) { return response; });
}

void FileServer::Handle(const std::string& path, HttpHandler handler) {
  const std::scoped_lock lock(mutex_);
  // A second handler for the same path replaces the first.
  handlers_[path] = std::make_shared<HttpHandler>(std::move(handler));
}

void FileServer::ServeFolder(const std::string& path, const std::string& folder) {
  Handle(path, [path, folder](const HttpRequest& request) {
    // Respond has matched the prefix, so this leaves what lies beneath it: "/a/" and "/a/b.txt"
    // give "b.txt".
    const std::string name = request.path.substr(path.size());
    const std::string file = JoinPath(folder, name);
    return IsLocalPath(name) && Stat(file).kind == FileKind::kRegular ? Content(ReadFile(file)) : Missing();
  });
}

std::vector<HttpRequest> FileServer::Requests() const {
  const std::scoped_lock lock(mutex_);
  return requests_;
}

Strings FileServer::Paths() const {
  Strings paths;
  for (const HttpRequest& request : Requests()) paths.push_back(request.path);
  return paths;
}

HttpResponse FileServer::Respond(const HttpRequest& request) {
  std::unique_lock lock(mutex_);
  requests_.push_back(request);
  std::shared_ptr<HttpHandler> chosen;
  // Of the paths that fit, the longest sorts last.
  for (const auto& [path, handler] : handlers_) {
    // For "/a/b/c" both "/a/" and "/a/b/" fit, and the later one replaces the earlier choice.
    if (request.path == path || (path.ends_with('/') && request.path.starts_with(path))) chosen = handler;
  }
  lock.unlock();
  // The handler runs without the lock, so it may block while other requests are served. The shared
  // pointer keeps it alive if Handle replaces it meanwhile.
  return chosen ? (*chosen)(request) : Missing();
}

}  // namespace quarx
