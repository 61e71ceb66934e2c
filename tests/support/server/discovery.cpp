/*
 * Answers the requests by which clients learn what the server offers: its version, API groups,
 * their versions and the resources in each. DescribeApi picks the answer from the path, group and
 * version of the request. Everything but the version and the fixed /api answer is worked out from
 * the store's resources on each call, so kinds added later show up by themselves.
 */
#include "tests/support/server/discovery.h"

#include <algorithm>
#include <tuple>

#include "tests/support/server/status.h"

namespace quarx::apiserver {
namespace {

// Stable versions come before beta ones and those before alpha ones; among equals, the highest is first.
bool IsPreferred(std::string_view a, std::string_view b) {
  const auto rank = [](std::string_view version) {
    // Compared from left to right, true being greater than false. The length comes before the text
    // so that v10 beats v9. The result is an order such as v2, v1, v1beta2, v1beta1, v1alpha1.
    return std::tuple(!Contains(version, "alpha"), !Contains(version, "beta"), version.size(), version);
  };
  return rank(a) > rank(b);
}

Object DescribeGroup(const Store& store, const std::string& group) {
  Strings names;
  for (const ResourceRef& resource : store.resources()) {
    // A version appears once for each of its resources, hence the check for repeats.
    if (resource->group == group && !Contains(names, resource->version)) names.push_back(resource->version);
  }
  std::ranges::sort(names, IsPreferred);
  Array versions;
  for (const std::string& name : names) {
    versions.push_back(Object{{"groupVersion", fmt::format("{}/{}", group, name)}, {"version", name}});
  }
  // The group must have at least one resource, or there is no front. Both callers make sure of
  // that.
  return {{"name", group}, {"versions", versions}, {"preferredVersion", versions.front()}};
}

Object DescribeGroups(const Store& store) {
  // Starts with the core group's empty name to leave it out, as that group is served under /api
  // and not /apis.
  Strings seen = {""};
  Array groups;
  for (const ResourceRef& resource : store.resources()) {
    if (Contains(seen, resource->group)) continue;
    seen.push_back(resource->group);
    groups.push_back(DescribeGroup(store, resource->group));
  }
  return {{"kind", "APIGroupList"}, {"apiVersion", "v1"}, {"groups", groups}};
}

// Adds the resource and its subresources, each as an entry of its own with a name such as
// "pods/log".
void AddEntries(const Resource& resource, Array& entries) {
  const auto add = [&](std::string_view suffix, std::string_view kind, std::string_view verbs) -> Object& {
    const Object entry{{"name", resource.plural + std::string(suffix)},
                       {"singularName", suffix.empty() ? resource.singular : ""},
                       {"namespaced", resource.namespaced},
                       {"kind", kind},
                       {"verbs", data::ToArray(SplitWords(verbs))}};
    return entries.emplace_back(entry).get_object();
  };
  // An access review is answered but not kept, so create is its only verb.
  const bool stored = !resource.IsBuiltIn("SelfSubjectAccessReview");
  // The reference points into `entries`, and a further call of `add` may move the elements. The
  // names and categories must therefore be set before the subresources are added.
  Object& entry = add("", resource.kind,
                      stored ? "create delete deletecollection get list patch update watch" : "create");
  if (!resource.short_names.empty()) entry["shortNames"] = data::ToArray(resource.short_names);
  if (!resource.categories.empty()) entry["categories"] = data::ToArray(resource.categories);
  if (resource.IsBuiltIn("Pod")) {
    add("/exec", "PodExecOptions", "create get");
    add("/log", resource.kind, "get");
  }
  if (resource.has_status) add("/status", resource.kind, "get patch update");
}

HttpResponse DescribeResources(const Store& store, const ApiRequest& request) {
  Object list{{"kind", "APIResourceList"}};
  if (!request.group.empty()) list["apiVersion"] = "v1";
  Array entries;
  for (const ResourceRef& resource : store.resources()) {
    if (resource->group != request.group || resource->version != request.version) continue;
    list["groupVersion"] = resource->ApiVersion();
    AddEntries(*resource, entries);
  }
  // No resource matched, so the group or version is not served.
  if (entries.empty()) return PageNotFound();
  list["resources"] = std::move(entries);
  return JsonResponse(list);
}

}  // namespace

HttpResponse DescribeVersion(std::string_view git_version) {
  Strings numbers = Split(TrimPrefix(git_version, "v"), ".");
  // "v1.24.0" gives major 1 and minor 24. The resize drops the rest and turns a missing minor into
  // an empty string.
  numbers.resize(2);
  return JsonResponse(Object{{"major", numbers[0]},
                             {"minor", numbers[1]},
                             {"gitVersion", git_version},
                             {"platform", "linux/amd64"}});
}

HttpResponse DescribeApi(const Store& store, const ApiRequest& request) {
  // Makes "/apis/" the same as "/apis".
  const std::string_view path = TrimRight(request.path, "/");
  if (path == "/api") {
    return JsonResponse(Object{{"kind", "APIVersions"}, {"versions", data::ToArray({"v1"})}});
  }
  if (path == "/apis") return JsonResponse(DescribeGroups(store));
  if (!request.version.empty()) return DescribeResources(store, request);
  // Only a group without a version is left here. It has to be known to the store before
  // DescribeGroup may be called.
  if (request.group.empty() ||
      !store.FindResource([&](const Resource& resource) { return resource.group == request.group; })) {
    return PageNotFound();
  }
  Object group = DescribeGroup(store, request.group);
  group["kind"] = "APIGroup";
  group["apiVersion"] = "v1";
  return JsonResponse(group);
}

}  // namespace quarx::apiserver
