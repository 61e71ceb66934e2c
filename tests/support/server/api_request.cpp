/*
 * Turns an HTTP request into the terms of the Kubernetes API, and decides which requests a fault
 * is meant for. ParseApiRequest works in a fixed order: the path gives resource and name, these
 * and the method give the verb, and the body then supplies what the URL lacks. RequestFilter
 * compares the finished fields.
 */
#include "tests/support/server/api_request.h"

#include "lib/data/json.h"
#include "tests/support/server/protobuf.h"
#include "tests/support/server/status.h"

namespace quarx {
namespace {

void ParsePath(ApiRequest& request) {
  const Strings segments = Split(Trim(request.path, "/"), "/");
  std::span<const std::string> rest = segments;
  const auto next = [&rest] { return rest.empty() ? "" : std::exchange(rest, rest.subspan(1)).front(); };

  const std::string root = next();
  if (root != "api" && root != "apis") return;
  if (root == "apis") request.group = next();
  request.version = next();
  // With more than two segments left, "namespaces" is a prefix: namespaces/a/pods/b is the pod "b"
  // in "a". Otherwise the namespace is itself the resource, as in namespaces/a, or
  // namespaces/a/status for its subresource.
  if (rest.size() > 2 && rest[0] == "namespaces" && rest[2] != "status") {
    request.namespace_ = rest[1];
    rest = rest.subspan(2);
  }
  request.resource = next();
  request.name = next();
  request.subresource = Join(rest, "/");
}

std::string VerbOf(const ApiRequest& request) {
  const bool collection = !request.resource.empty() && request.name.empty();
  if (request.method == "POST") return "create";
  if (request.method == "PUT") return "update";
  if (request.method == "PATCH") return "patch";
  if (request.method == "DELETE") return collection ? "deletecollection" : "delete";
  if (!collection) return "get";
  // An absent or unreadable `watch` counts as false and gives a list.
  return ParseBool(request.Parameter("watch")).value_or(false) ? "watch" : "list";
}

Value ParseBody(const std::string& body) {
  if (body.empty()) return nullptr;
  try {
    return body.starts_with(apiserver::kProtobufMagic) ? apiserver::DecodeProtobuf(body)
                                                       : data::ParseJson(body);
  } catch (const Error&) {
    // The verbs that need a document refuse the request for lacking one.
    return nullptr;
  }
}

}  // namespace

bool ApiRequest::IsWrite() const {
  return method != "GET" && method != "HEAD" && !dry_run && group != "authorization.k8s.io";
}

std::string ApiRequest::ResourcePath() const {
  return subresource.empty() ? resource : resource + "/" + subresource;
}

std::string ApiRequest::Summary() const {
  if (resource.empty()) return verb + " " + path;
  return verb + " " + ResourcePath() + (name.empty() ? "" : " " + name);
}

ApiRequest ParseApiRequest(const HttpRequest& http) {
  ApiRequest request{http};
  ParsePath(request);
  request.verb = VerbOf(request);
  request.document = ParseBody(request.body);
  // A delete can also carry dryRun in its body, as a list in the DeleteOptions, so the document
  // must be parsed before this.
  request.dry_run = !request.Parameter("dryRun").empty() ||
                    (request.method == "DELETE" && !data::GetArray(request.document, {"dryRun"}).empty());
  // A name from the path stays, as for a create on a subresource. Otherwise metadata.name goes
  // before generateName, which is taken as it is, without a generated suffix.
  for (const std::string_view key : {"name", "generateName"}) {
    if (request.verb == "create" && request.name.empty()) {
      request.name = data::GetString(request.document, {"metadata", key});
    }
  }
  return request;
}

bool RequestFilter::Matches(const ApiRequest& request) const {
  // The plain resource name matches whatever the subresource, while "pods/log" can equal only the
  // joined path.
  return (verb.empty() || verb == request.verb) && (name.empty() || name == request.name) &&
         (resource.empty() || resource == request.resource || resource == request.ResourcePath()) &&
         request.path.starts_with(path);
}

Fault Fault::Refuse(int code, const std::string& message) {
  // `takes_effect` keeps its default of false, so the refused request changes nothing unless
  // AfterEffect wraps this fault.
  return {apiserver::StatusResponse(
      apiserver::StatusError(code, message.empty() ? std::string(apiserver::UsualMessage(code)) : message))};
}

}  // namespace quarx
