/*
 * Turns a selection into requests and hands the answers to a visitor. Both entry points make a
 * Walk, whose Run checks the selection and then either lists the collection page by page or
 * fetches each name in turn. VisitObjects splits list pages into items, while VisitTables passes
 * pages on whole. Failures that concern one object gather in errors_ and are returned at the end.
 */
#include "lib/kube/selection.h"

#include "lib/kube/discovery.h"
#include "lib/kube/rest.h"

namespace quarx::kube {
namespace {

constexpr std::string_view kTableMediaTypes =
    "application/json;as=Table;v=v1;g=meta.k8s.io,application/json;as=Table;v=v1beta1;g=meta.k8s.io,"
    "application/json";

using Visitor = std::function<void(Value)>;

void Check(const Selection& selection) {
  if (selection.names.empty()) return;
  RequireNames(selection.names);
  if (!selection.label_selector.empty() || !selection.field_selector.empty()) {
    throw Error("name cannot be provided when a selector is specified");
  }
  // RequestNamespace is empty both for all_namespaces and for a namespace_ left empty, so either
  // is refused here, before any request is sent.
  if (selection.resource.namespaced() && selection.RequestNamespace().empty()) {
    throw Error("a resource cannot be retrieved by name across all namespaces");
  }
}

class Walk {
 public:
  // Keeps references to the client's Rest and to the selection, so both must outlive the walk.
  Walk(const Client& client, const Selection& selection) : rest_(client.rest()), selection_(selection) {}

  // `form` is the request but for its path and selectors.
  std::vector<Error> Run(const RestRequest& form, const Visitor& take_named, const Visitor& take_page) {
    Check(selection_);
    if (selection_.names.empty()) WalkPages(form, take_page);
    for (const std::string& name : selection_.names) {
      Collecting([&] { take_named(Fetch(form, name)); });
    }
    // A member is not moved implicitly on return. The move leaves errors_ spent, so a Walk serves
    // for one Run.
    return std::move(errors_);
  }

  // Keeps the failure of `step`, unless going on would be of no use.
  void Collecting(const std::function<void()>& step) {
    try {
      step();
    } catch (const Error& error) {
      // A kind that is not served would fail for each further name too, and an interruption is
      // meant to end the whole walk.
      if (error.Is<Interrupted>() || error.Is<NoResourceMatch>()) throw;
      errors_.push_back(error);
    }
  }

 private:
  // Takes the request by value, so the path set for one name does not reach the form used for the
  // next.
  Value Fetch(RestRequest request, const std::string& name) const {
    request.path =
        ObjectPath(selection_.resource, selection_.RequestNamespace(), name, selection_.subresource);
    try {
      return rest_.SendForObject(request);
    } catch (const Error& error) {
      ThrowIfNotServed(error);
      throw;
    }
  }

  void WalkPages(RestRequest request, const Visitor& take_page) const {
    request.path = CollectionPath(selection_.resource, selection_.RequestNamespace());
    AddSelectors(request.query, selection_.label_selector, selection_.field_selector);
    try {
      rest_.ForEachPage(request, 0, take_page);
    } catch (const Error& error) {
      ThrowIfNotServed(error);
      throw;
    }
  }

  // No discovery went ahead of the request, so a kind that is not installed shows only now: as a 404 that
  // names no object.
  void ThrowIfNotServed(const Error& error) const {
    // IsNotFound holds only when a Status is attached, so the pointer from Find is not null here.
    // A 404 with a name in its details means that the object is missing, not the kind.
    if (!IsNotFound(error) || !error.Find<Status>()->details.value_or(StatusDetails{}).name.empty()) return;
    const GroupVersionResource resource = selection_.resource;
    for (const RestMapping& served : Discovery(rest_).Resources({resource.group, resource.version})) {
      // The kind is served after all; returning lets the caller rethrow its own error.
      if (served.resource == resource) return;
    }
    throw NoResourceMatchError({.resource = resource.resource});
  }

  const Rest& rest_;
  const Selection& selection_;
  std::vector<Error> errors_;
};

}  // namespace

std::string Selection::RequestNamespace() const {
  return resource.namespaced() && !all_namespaces ? namespace_ : "";
}

std::vector<Error> VisitObjects(const Client& client, const Selection& selection, const Visitor& visit) {
  Walk walk(client, selection);
  // The lambda needs the walk itself, so that a failure with one item is kept and the rest of the
  // page goes on.
  return walk.Run({}, visit, [&](Value page) {
    for (Value& item : TakeItems(page)) {
      walk.Collecting([&] { visit(std::move(item)); });
    }
  });
}

std::vector<Error> VisitTables(const Client& client, const Selection& selection, const Visitor& visit) {
  const RestRequest form{.query = {{"includeObject", "Object"}}, .accept = std::string(kTableMediaTypes)};
  return Walk(client, selection).Run(form, visit, visit);
}

}  // namespace quarx::kube
