// Besides the schemas, the documents hold one operation for each kind. From its parameter "fieldValidation"
// kubectl and helm learn that they may leave validation to the server.
#include <algorithm>

#include "tests/support/server/discovery.h"
#include "tests/support/server/status.h"

namespace quarx::apiserver {
namespace {

constexpr std::string_view kVersion3 = "/openapi/v3";
constexpr std::string_view kKindKey = "x-kubernetes-group-version-kind";
// A document whose only field is its version, "2.0". It is enough for clients that have found version 3.
constexpr std::string_view kEmptyProtobufDocument =
    "\x0a\x03"
    "2.0";

// The core group has an empty name and lives under "api/", as in "api/v1"; others give
// "apis/apps/v1". The index uses this as its key and Version3 compares request paths with it, so
// both must take it from here.
std::string Root(const Resource& resource) {
  return (resource.group.empty() ? "api/" : "apis/") + resource.ApiVersion();
}

Object KindOf(const Resource& resource) {
  return {{"group", resource.group}, {"kind", resource.kind}, {"version", resource.version}};
}

// Such as "com.example.v1.Widget".
std::string SchemaName(const Resource& resource) {
  // Reversal turns the group "apps.dorvane.io" into "io.dorvane.apps". A built-in kind keeps just
  // the first word of its group, which is the last after the reversal: a Role becomes
  // "io.k8s.api.rbac.v1.Role".
  Strings words = Split(resource.group.empty() ? "core" : resource.group, ".");
  std::ranges::reverse(words);
  return fmt::format("{}.{}.{}", resource.custom ? Join(words, ".") : "io.k8s.api." + words.back(),
                     resource.version, resource.kind);
}

// Works on a copy, so that the schema in the store stays as it was defined.
Value PublishedSchema(const Resource& resource) {
  Value schema = resource.schema;
  data::Set(schema, {"properties", "apiVersion", "type"}, "string");
  data::Set(schema, {"properties", "kind", "type"}, "string");
  data::Set(schema, {"properties", "metadata"},
            Object{{"type", "object"}, {"x-kubernetes-preserve-unknown-fields", true}});
  // A schema carries a list of kinds, whereas the operation in AddOperation carries a single
  // object.
  data::Set(schema, {kKindKey}, Array(1, KindOf(resource)));
  return schema;
}

void AddOperation(const Resource& resource, Value& document) {
  // The doubled braces come out as "{name}". The namespace part is an argument and not a format,
  // so its braces are single.
  const std::string path = fmt::format("/{}/{}{}/{{name}}", Root(resource),
                                       resource.namespaced ? "namespaces/{namespace}/" : "", resource.plural);
  Value& patch = data::Set(document, {"paths", path, "patch"}, Object());
  data::Set(patch, {kKindKey}, KindOf(resource));
  data::Set(patch, {"parameters"}, Array(1, Object{{"name", "fieldValidation"}, {"in", "query"}}));
  data::Set(patch, {"requestBody", "content", "application/merge-patch+json"}, Object());
}

HttpResponse Version2(const Store& store, const ApiRequest& request) {
  if (Contains(request.Header("Accept"), "protobuf")) {
    return {.body = std::string(kEmptyProtobufDocument), .content_type = "application/octet-stream"};
  }
  Value document = Object{{"swagger", "2.0"}};
  for (const ResourceRef& resource : store.resources()) {
    data::Set(document, {"definitions", SchemaName(*resource)}, PublishedSchema(*resource));
  }
  return JsonResponse(document);
}

HttpResponse Version3Index(const Store& store) {
  Value index;
  for (const ResourceRef& resource : store.resources()) {
    const std::string root = Root(*resource);
    // The hash is the store's revision, so a write changes the URL and a client that caches by URL
    // fetches anew. Kinds of the same group and version set the same entry again.
    data::Set(index, {"paths", root, "serverRelativeURL"},
              Value(fmt::format("{}/{}?hash={}", kVersion3, root, store.revision())));
  }
  return JsonResponse(index);
}

HttpResponse Version3(const Store& store, std::string_view path) {
  Value document = Object{{"openapi", "3.0.0"}};
  for (const ResourceRef& resource : store.resources()) {
    if (path != fmt::format("{}/{}", kVersion3, Root(*resource))) continue;
    AddOperation(*resource, document);
    data::Set(document, {"components", "schemas", SchemaName(*resource)}, PublishedSchema(*resource));
  }
  // Only AddOperation sets "paths", so its absence means that no kind matched the requested group
  // and version.
  return data::Find(document, {"paths"}) != nullptr ? JsonResponse(document) : PageNotFound();
}

}  // namespace

HttpResponse DescribeSchemas(const Store& store, const ApiRequest& request) {
  if (request.path == "/openapi/v2") return Version2(store, request);
  // Any other path goes to Version3, which answers an unknown one with a page that is not found.
  return request.path == kVersion3 ? Version3Index(store) : Version3(store, request.path);
}

}  // namespace quarx::apiserver
