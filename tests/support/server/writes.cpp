/*
 * Carries out the writing verbs against the store. Create, update and patch build a Submission,
 * whose constructor settles the header, unknown fields and namespace; then Create or Replace
 * compares it with what is stored, Complete puts back what the client may not change and
 * validates, and Commit saves. A patch is first applied to the stored object and then goes the way
 * of an update. Deletes work on the store directly. A dry run takes the same checks but stops
 * short of changing the store.
 */
#include "tests/support/server/writes.h"

#include "lib/base/format.h"
#include "lib/data/patch.h"
#include "lib/data/strategic_merge.h"
#include "tests/support/server/admission.h"
#include "tests/support/server/layout.h"
#include "tests/support/server/selector.h"
#include "tests/support/server/status.h"

namespace quarx::apiserver {
namespace {

constexpr std::string_view kJsonPatch = "application/json-patch+json";
constexpr std::string_view kMergePatch = "application/merge-patch+json";
constexpr std::string_view kStrategicPatch = "application/strategic-merge-patch+json";

// What a client cannot set.
constexpr std::string_view kServerMetadata[] = {"uid", "creationTimestamp", "deletionTimestamp",
                                                "deletionGracePeriodSeconds"};

// Makes the field in `to` match `from`, absence included: a field that `from` lacks is removed, so
// a value sent by the client cannot survive.
void CopyField(const Value& from, Value& to, const data::Path& path) {
  if (const Value* field = data::Find(from, path)) {
    data::Set(to, path, *field);
  } else {
    data::Remove(to, path);
  }
}

// An object on its way from a client into the store.
class Submission {
 public:
  // The steps run in this order because each reads the object as the one before left it, and the
  // first needs a JSON object. The store, resource and request are held by reference and must
  // outlive the submission.
  Submission(Store& store, const Resource& resource, const ApiRequest& request, Value object)
      : store_(store), resource_(resource), request_(request), object_(std::move(object)) {
    if (!object_.is_object()) throw Undecodable(resource_, "the body is not a JSON object");
    CheckHeader("apiVersion", resource_.ApiVersion());
    CheckHeader("kind", resource_.kind);
    CheckFields();
    PlaceInNamespace();
  }

  Outcome Create() {
    if (resource_.namespaced) CheckNamespace();
    // Comes before the lookup, so that the name searched for is the one left after defaults are
    // applied.
    Complete(nullptr);
    if (!VersionOf(object_).empty()) {
      throw Error("resourceVersion should not be set on objects to be created");
    }
    if (store_.Find(resource_, request_.namespace_, NameOf(object_))) {
      throw AlreadyExists(resource_, NameOf(object_));
    }
    return Commit(201);
  }

  // Serves updates, patches and writes to the status alike; Complete tells the last apart.
  Outcome Replace() {
    if (NameOf(object_) != request_.name) {
      throw StatusError(400,
                        fmt::format("the name of the object ({}) does not match the name on the URL ({})",
                                    NameOf(object_), request_.name));
    }
    const StoredObject stored = store_.Require(resource_, request_.namespace_, request_.name);
    const Value previous = store_.View(resource_, *stored);
    CheckVersion(previous);
    // The client's version has done its work in CheckVersion. Taking over the stored one keeps a
    // request without a version from looking like a change in the comparison below: if "7" is
    // stored and none was sent, the object now has "7".
    data::Set(object_, {"metadata", "resourceVersion"}, Value(VersionOf(previous)));
    Complete(previous);
    // A write that changes nothing is answered with the present object and never reaches Save. The
    // stored object is still reported as the outcome, except in a dry run.
    if (data::Equal(object_, previous)) {
      return {Answer(previous, 200), request_.dry_run ? std::vector<StoredObject>() : std::vector{stored}};
    }
    return Commit(200);
  }

 private:
  static std::string VersionOf(const Value& object) {
    return data::GetString(object, {"metadata", "resourceVersion"});
  }

  // Only a built-in kind may leave these to the path.
  void CheckHeader(std::string_view key, const std::string& expected) {
    const std::string given = data::GetString(object_, {key});
    // A custom kind that leaves the field out is refused, since the empty text differs from what
    // is expected. For a built-in kind, an empty field is filled in below.
    if (given != expected && (resource_.custom || !given.empty())) {
      throw StatusError(400, fmt::format("the {0} in the data ({1}) does not match the expected {0} ({2})",
                                         key, given, expected));
    }
    data::Set(object_, {key}, Value(expected));
  }

  void CheckFields() {
    const std::string validation = request_.Parameter("fieldValidation");
    for (const std::string& path : Prune(resource_, object_)) {
      // Unless the parameter says "Ignore", the paths are gathered; Answer later sends them as
      // headers. "Strict" turns the same list into a refusal.
      if (validation != "Ignore") warnings_.push_back("unknown field " + Quote(path));
    }
    if (validation == "Strict" && !warnings_.empty()) {
      throw Undecodable(resource_, "strict decoding error: " + Join(warnings_, ", "));
    }
  }

  // For a resource without namespaces the field is dropped without complaint. Otherwise an empty
  // one is taken from the path, and a different one is refused: "prod" in the body does not pass
  // on a path for "dev".
  void PlaceInNamespace() {
    const std::string given = NamespaceOf(object_);
    if (!resource_.namespaced) {
      data::Remove(object_, {"metadata", "namespace"});
    } else if (given.empty()) {
      data::Set(object_, {"metadata", "namespace"}, Value(request_.namespace_));
    } else if (given != request_.namespace_) {
      throw StatusError(
          400, "the namespace of the provided object does not match the namespace sent on the request");
    }
  }

  void CheckNamespace() const {
    // Namespaces lie in no namespace themselves, hence the empty argument.
    if (!IsTerminating(*store_.Require(*store_.ResourceNamed("namespaces"), "", request_.namespace_))) return;
    throw StatusError(
        403,
        fmt::format(
            R"({} "{}" is forbidden: unable to create new content in namespace {} because it is being terminated)",
            resource_.FullName(), request_.name, request_.namespace_));
  }

  void CheckVersion(const Value& previous) const {
    const std::string version = VersionOf(object_);
    // Without a version there is no conflict check, and the write goes over whatever is stored. A
    // patch starts from the stored object and so carries its version, unless the patch itself sets
    // another: "5" against a stored "7" is a conflict.
    if (!version.empty() && version != VersionOf(previous)) {
      throw Conflict(resource_, request_.name, UsualMessage(409));
    }
    const bool required = resource_.custom || resource_.IsBuiltIn("CustomResourceDefinition");
    // Limited to the verb "update", so a patch that removes the version is not refused here.
    if (version.empty() && required && request_.verb == "update") {
      throw Invalid(resource_.plural, resource_.group, request_.name,
                    {"metadata.resourceVersion", "Invalid value: 0x0: must be specified for an update"});
    }
  }

  void Complete(const Value& previous) {
    if (request_.subresource == "status") {
      // A write to the status starts again from the stored object and takes only the status from
      // the client, so changes to other fields are ignored. The branch below is the reverse: an
      // ordinary write keeps the stored status and ignores the one sent.
      const Value submitted = std::exchange(object_, previous);
      CopyField(submitted, object_, {"status"});
    } else if (resource_.has_status) {
      CopyField(previous, object_, {"status"});
    }
    for (const std::string_view key : kServerMetadata) CopyField(previous, object_, {"metadata", key});
    data::Remove(object_, {"metadata", "generation"});
    ApplyDefaults(resource_, object_, previous);
    // Last, so that the rules see the object with its defaults and restored fields, as it would be
    // stored.
    Validate(resource_, object_, previous);
  }

  Outcome Commit(int status) {
    if (request_.dry_run) {
      // Nothing is saved here, so the answer is made from the submission itself and the outcome
      // lists no objects.
      Arrange(resource_, object_);
      return {Answer(object_, status)};
    }
    // This moves the object away, so from here on only `stored` may be read.
    const StoredObject stored = store_.Save(resource_, std::move(object_));
    return {Answer(*stored, status), {stored}};
  }

  HttpResponse Answer(const Value& object, int status) const {
    HttpResponse response = JsonResponse(object, status);
    for (const std::string& warning : warnings_) {
      // In HTTP, 299 is the code for a lasting warning of no particular kind, and "-" stands in
      // for the name of the sender.
      response.headers.emplace_back("Warning", "299 - " + Quote(warning));
    }
    return response;
  }

  Store& store_;
  const Resource& resource_;
  const ApiRequest& request_;
  Value object_;
  Strings warnings_;
};

Value Patched(const Resource& resource, const ApiRequest& request, Value object) {
  // Parameters are cut off, so "application/merge-patch+json; charset=utf-8" counts as a merge
  // patch.
  const std::string type = Split(request.Header("Content-Type"), ";").front();
  // A strategic patch depends on merge rules known for built-in types, so custom resources do not
  // accept it.
  if (type != kJsonPatch && type != kMergePatch && (type != kStrategicPatch || resource.custom)) {
    throw StatusError(415,
                      fmt::format("{} - accepted media types include: {}, {}, application/apply-patch+yaml",
                                  UsualMessage(415), kJsonPatch, kMergePatch));
  }
  // A JSON Patch is a list of operations, while both kinds of merge patch are objects.
  if (type == kJsonPatch ? !request.document.is_array() : !request.document.is_object()) {
    throw StatusError(400, "error decoding patch: not a JSON document of the patch's type");
  }
  try {
    if (type == kJsonPatch) return data::ApplyJsonPatch(std::move(object), request.document);
    if (type == kMergePatch) return data::ApplyMergePatch(std::move(object), request.document);
    return data::ApplyStrategicPatch(object, request.document);
  } catch (const Error&) {
    // A real server keeps the cause to itself too.
    throw StatusError(422, std::string(UsualMessage(422)), Object());
  }
}

void CheckPreconditions(const Resource& resource, const ApiRequest& request, const Value& object) {
  // Each precondition is compared with the metadata field of the same name, such as "uid". A
  // request without any passes.
  for (const auto& [key, expected] : data::GetStringMap(request.document, {"preconditions"})) {
    const std::string actual = data::GetString(object, {"metadata", key});
    if (actual == expected) continue;
    throw Conflict(resource, request.name,
                   fmt::format("Precondition failed: {0} in precondition: {1}, {0} in object meta: {2}", key,
                               expected, actual));
  }
}

HttpResponse Success(const Object& details) {
  return JsonResponse(Object{{"kind", "Status"},
                             {"apiVersion", "v1"},
                             {"metadata", Object()},
                             {"status", "Success"},
                             {"details", details}});
}

}  // namespace

Outcome CreateObject(Store& store, const Resource& resource, const ApiRequest& request) {
  return Submission(store, resource, request, request.document).Create();
}

Outcome UpdateObject(Store& store, const Resource& resource, const ApiRequest& request) {
  return Submission(store, resource, request, request.document).Replace();
}

Outcome PatchObject(Store& store, const Resource& resource, const ApiRequest& request) {
  Value object = store.View(resource, *store.Require(resource, request.namespace_, request.name));
  // The patched object is put through the same checks as one sent whole, so a patch cannot rename
  // the object or move it to another namespace.
  return Submission(store, resource, request, Patched(resource, request, std::move(object))).Replace();
}

Outcome DeleteObject(Store& store, const Resource& resource, const ApiRequest& request) {
  const StoredObject object = store.Require(resource, request.namespace_, request.name);
  CheckPreconditions(resource, request, *object);
  Object details = StatusDetails(request.name, resource.group, resource.plural);
  details["uid"] = data::Get(*object, {"metadata", "uid"});
  if (request.dry_run) return {Success(details)};

  const StoredObject terminating = store.Delete(resource, *object);
  // With nothing returned, the deletion is complete, and the answer is a success with the object
  // as it was. Otherwise the object is still terminating, and the client gets it in that state.
  if (!terminating) return {Success(details), {object}};
  return {JsonResponse(store.View(resource, *terminating)), {terminating}};
}

Outcome DeleteCollection(Store& store, const Resource& resource, const ApiRequest& request) {
  const Selector selector(resource, request);
  Outcome outcome{Success(StatusDetails("", resource.group, resource.plural))};
  for (const auto& [key, object] : store.ObjectsOf(resource)) {
    // Matches are gathered first and deleted afterwards, so that the store is not changed while
    // its objects are being walked. In a dry run the list stays empty and the second loop does
    // nothing.
    if (!request.dry_run && selector.Matches(*object)) outcome.objects.push_back(object);
  }
  for (const StoredObject& object : outcome.objects) store.Delete(resource, *object);
  return outcome;
}

}  // namespace quarx::apiserver
