/*
 * Serves single objects, paged lists and watches from the store, as plain objects or as tables if
 * the client asks for them. Gets and lists are finished while the caller holds the store's lock. A
 * watch is only set up under it: it notes the revision it starts from, and later runs as the
 * response's stream, taking the lock itself on each turn. Lists report the store's revision, from
 * which a client can start a watch without a gap.
 */
#include "tests/support/server/reads.h"

#include <algorithm>

#include "lib/base/encoding.h"
#include "tests/support/server/selector.h"
#include "tests/support/server/status.h"
#include "tests/support/server/table.h"

namespace quarx::apiserver {
namespace {

using Clock = std::chrono::steady_clock;

// How soon an idle watch notices that its client has left.
constexpr std::chrono::milliseconds kWatchPatience{10};

// A table has a list's metadata, so a lone object lends its own resourceVersion to it.
Value Present(const Store& store, const Resource& resource, const ApiRequest& request, const Value& object) {
  Value view = store.View(resource, object);
  if (!WantsTable(request)) return view;
  Array objects;
  objects.push_back(std::move(view));
  return MakeTable(resource, request, std::move(objects),
                   {{"resourceVersion", data::Get(object, {"metadata", "resourceVersion"})}});
}

// A continue token is the key at which the next page starts.
std::string StartOfPage(const ApiRequest& request) {
  try {
    return Base64Decode(request.Parameter("continue"));
  } catch (const Error& error) {
    throw StatusError(400, error.Wrap("continue key is not valid").message());
  }
}

struct Page {
  Array items;
  Object metadata;
};

// Walks the sorted keys from the token to the end of the namespace, or through all objects if no
// namespace is given.
Page ReadPage(const Store& store, const Resource& resource, const ApiRequest& request) {
  const Selector selector(resource, request);
  // Zero, like a missing or malformed limit, means no limit.
  const uint64_t limit = ParseUint(request.Parameter("limit")).value_or(0);
  const Store::Objects& objects = store.ObjectsOf(resource);
  // The slash keeps the namespace "dev" from also matching the keys of "dev-2".
  const std::string prefix = request.namespace_.empty() ? "" : request.namespace_ + "/";
  // Keys are ASCII, so all that have the prefix come before this one.
  const std::string bound = prefix + '\x7f';
  // The clamp keeps a token from another namespace within this range. A start beyond the end would
  // never meet it, and the loop below would run on.
  auto next = objects.lower_bound(std::clamp(StartOfPage(request), prefix, bound));
  const auto end = objects.lower_bound(bound);

  Page page;
  // The limit counts matches and not the keys passed over. With limit=2 and five objects that all
  // match, the token holds the third key and three remain.
  for (; next != end && (limit == 0 || page.items.size() < limit); ++next) {
    if (selector.Matches(*next->second)) page.items.push_back(store.View(resource, *next->second));
  }
  if (next != end) {
    page.metadata["continue"] = Base64Encode(next->first);
    const bool selective =
        !request.Parameter("labelSelector").empty() || !request.Parameter("fieldSelector").empty();
    // With a selector, the distance would also count objects that do not match, so the number is
    // left out.
    if (!selective) page.metadata["remainingItemCount"] = std::distance(next, end);
  }
  page.metadata["resourceVersion"] = std::to_string(store.revision());
  return page;
}

// A built-in list differs from a custom one in the order of its keys, and its items go without
// kind and apiVersion.
Value MakeList(const Resource& resource, Page page) {
  Object list;
  if (resource.custom) {
    // A custom list has this key even on its last page, where it stays empty.
    Object metadata{{"continue", ""}};
    for (const auto& entry : page.metadata) metadata[entry.key()] = entry.value();
    // The null holds the place of the items, which are moved in at the end.
    list = {{"apiVersion", resource.ApiVersion()},
            {"items", nullptr},
            {"kind", resource.kind + "List"},
            {"metadata", metadata}};
  } else {
    for (Value& item : page.items) {
      data::Remove(item, {"kind"});
      data::Remove(item, {"apiVersion"});
    }
    list = {
        {"kind", resource.kind + "List"}, {"apiVersion", resource.ApiVersion()}, {"metadata", page.metadata}};
  }
  list["items"] = std::move(page.items);
  return list;
}

// The constructor expects the store to be locked, and the call operator expects it not to be, as
// it locks the store itself.
class Watch {
 public:
  Watch(const Store& store, ResourceRef resource, const ApiRequest& request)
      : store_(store),
        resource_(std::move(resource)),
        request_(request),
        selector_(*resource_, request),
        revision_(ParseUint(request.Parameter("resourceVersion")).value_or(0)) {
    // A missing number compares as less than zero, so the watch then has no deadline.
    if (const auto seconds = ParseInt(request.Parameter("timeoutSeconds")); seconds > 0) {
      deadline_ = Clock::now() + std::chrono::seconds(*seconds);
    }
    // A client that names a revision already knows the state up to it. Otherwise all present
    // objects are sent as added, and the revision is taken under the same lock so that no change
    // is lost or repeated.
    if (revision_ != 0) return;
    revision_ = store.revision();
    for (const auto& [key, object] : store.ObjectsOf(*resource_)) Note({.after = object});
  }

  void operator()(Channel& channel) {
    // Events are written before the lock is taken again, so a slow client does not hold up the
    // store. The exchange empties the buffer for the next turn.
    while (channel.Write(std::exchange(unsent_, "")) && channel.IsOpen() && Clock::now() < deadline_) {
      Store::Guard guard = store_.Lock();
      if (store_.revision() <= revision_) store_.AwaitChange(guard, kWatchPatience);
      for (const Change& change : store_.ChangesAfter(revision_)) {
        if (change.resource == resource_->FullName()) Note(change);
        // Counts changes of other kinds too, because revisions are shared by the whole store. From
        // 7, two changes lead to 9, whichever kinds they concern.
        ++revision_;
      }
    }
  }

 private:
  // To a watch, an object that comes to match the selector is added, and one that ceases to is deleted.
  void Note(const Change& change) {
    const bool was_seen = change.before && selector_.Matches(*change.before);
    const bool is_seen = !change.removed && selector_.Matches(*change.after);
    if (!was_seen && !is_seen) return;
    std::string_view type = "DELETED";
    if (is_seen) type = was_seen ? "MODIFIED" : "ADDED";
    // The last state is sent for a deletion as well, so a change must have its "after" set even
    // when the object is removed.
    unsent_ +=
        JsonLine(Object{{"type", type}, {"object", Present(store_, *resource_, request_, *change.after)}});
  }

  // The stream outlives the call that made it, so the store must outlive the stream, while the
  // request below is kept as a copy.
  const Store& store_;
  ResourceRef resource_;
  ApiRequest request_;
  Selector selector_;
  size_t revision_;
  Clock::time_point deadline_ = Clock::time_point::max();
  std::string unsent_;
};

}  // namespace

HttpResponse GetObject(const Store& store, const Resource& resource, const ApiRequest& request) {
  return JsonResponse(
      Present(store, resource, request, *store.Require(resource, request.namespace_, request.name)));
}

HttpResponse ListObjects(const Store& store, const Resource& resource, const ApiRequest& request) {
  Page page = ReadPage(store, resource, request);
  if (!WantsTable(request)) return JsonResponse(MakeList(resource, std::move(page)));
  return JsonResponse(MakeTable(resource, request, std::move(page.items), page.metadata));
}

HttpResponse WatchObjects(const Store& store, const ResourceRef& resource, const ApiRequest& request) {
  return {.content_type = "application/json", .stream = Watch(store, resource, request)};
}

}  // namespace quarx::apiserver
