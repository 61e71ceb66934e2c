/*
 * Builds the errors with which the server refuses a request and turns them into HTTP answers. The
 * named constructors attach a Refusal, with a code and details, to an Error whose message is ready
 * for the client. StatusResponse later takes the Refusal out again and writes the Status document,
 * with the reason from kUsual unless the Refusal brings its own. JsonResponse and JsonLine do the
 * final encoding and serve other documents as well.
 */
#include "tests/support/server/status.h"

#include <algorithm>

#include "lib/data/json.h"

namespace quarx::apiserver {
namespace {

struct Usual {
  int code;
  std::string_view reason;
  std::string_view message;
};

// The reason goes to clients through StatusResponse, the message only through UsualMessage. A code
// may stand here once, since the search stops at the first match.
constexpr Usual kUsual[] = {
    {400, "BadRequest", "the server rejected our request for an unknown reason"},
    {401, "Unauthorized", "Unauthorized"},
    {403, "Forbidden", "forbidden"},
    {404, "NotFound", "the server could not find the requested resource"},
    {405, "MethodNotAllowed", "the server does not allow this method on the requested resource"},
    {409, "Conflict",
     "the object has been modified; please apply your changes to the latest version and try again"},
    {410, "Expired", "too old resource version"},
    {415, "UnsupportedMediaType", "the body of the request was in an unknown format"},
    {422, "Invalid", "the server rejected our request due to an error in our request"},
    {429, "TooManyRequests", "Too many requests, please try again later."},
    {503, "ServiceUnavailable", "the server is currently unable to handle the request"},
    {504, "Timeout", "the server was unable to return a response in the time allotted"},
};

// A code outside the table, such as 500, gets an empty reason, and StatusResponse then leaves the
// key out. The result is a copy, but its views point at string literals and stay valid.
Usual UsualFor(int code) {
  const auto* found = std::ranges::find(kUsual, code, &Usual::code);
  return found != std::end(kUsual)
             ? *found
             : Usual{code, "", "an error on the server has prevented the request from succeeding"};
}

}  // namespace

Error StatusError(int code, std::string message, Value details) {
  return Error(std::move(message)).With(Refusal{.code = code, .details = std::move(details)});
}

// The message names the kind by its FullName, while the details split it: for "web" in
// deployments.apps they hold the name "web", the group "apps" and the kind "deployments".
Error NotFound(const Resource& resource, std::string_view name) {
  return StatusError(404, fmt::format(R"({} "{}" not found)", resource.FullName(), name),
                     StatusDetails(name, resource.group, resource.plural));
}

Error AlreadyExists(const Resource& resource, std::string_view name) {
  // Sets its own reason, because the usual one for 409 is "Conflict".
  return Error(R"({} "{}" already exists)", resource.FullName(), name)
      .With(Refusal{409, "AlreadyExists", StatusDetails(name, resource.group, resource.plural)});
}

Error Conflict(const Resource& resource, std::string_view name, std::string_view why) {
  return StatusError(
      409, fmt::format(R"(Operation cannot be fulfilled on {} "{}": {})", resource.FullName(), name, why),
      StatusDetails(name, resource.group, resource.plural));
}

Error Undecodable(const Resource& resource, std::string_view why) {
  return StatusError(400, fmt::format(R"({0} in version "{1}" cannot be handled as a {0}: {2})",
                                      resource.kind, resource.version, why));
}

// The problem appears twice: in the message, as in 'Deployment.apps "web" is invalid:
// spec.replicas: ...', and as the single entry of "causes" for clients that read fields. Here the
// "kind" of the details is the kind as passed, not a plural.
Error Invalid(std::string_view kind, std::string_view group, std::string_view name,
              const InvalidField& field) {
  Object details = StatusDetails(name, group, kind);
  details["causes"].emplace_array().push_back(
      Object{{"reason", field.reason}, {"message", field.problem}, {"field", field.path}});
  return StatusError(
      422,
      fmt::format(R"({} "{}" is invalid: {}: {})", Qualified(kind, group), name, field.path, field.problem),
      std::move(details));
}

Object StatusDetails(std::string_view name, std::string_view group, std::string_view kind) {
  Object details;
  if (!name.empty()) details["name"] = name;
  // A kind in the core group has an empty group, so its details carry no "group" key.
  if (!group.empty()) details["group"] = group;
  if (!kind.empty()) details["kind"] = kind;
  return details;
}

std::string_view UsualMessage(int code) { return UsualFor(code).message; }

std::string JsonLine(const Value& document) {
  return data::ToJson(document, {.keys = data::KeyOrder::kAsGiven}) + '\n';
}

HttpResponse JsonResponse(const Value& document, int status) {
  return {.status = status, .body = JsonLine(document), .content_type = "application/json"};
}

HttpResponse StatusResponse(const Error& error) {
  // An Error without a Refusal takes the defaults: code 500, no reason and null details.
  const Refusal refusal = error.Is<Refusal>() ? *error.Find<Refusal>() : Refusal{};
  const std::string_view reason = refusal.reason.empty() ? UsualFor(refusal.code).reason : refusal.reason;
  Object status{{"kind", "Status"},
                {"apiVersion", "v1"},
                {"metadata", Object()},
                {"status", "Failure"},
                {"message", error.message()}};
  // The optional keys go in before "code", as JsonLine keeps the order in which they were added.
  if (!reason.empty()) status["reason"] = reason;
  if (!refusal.details.is_null()) status["details"] = refusal.details;
  status["code"] = refusal.code;
  // The HTTP status and the "code" in the body come from the same field and so agree.
  return JsonResponse(status, refusal.code);
}

// Plain text rather than a Status document.
HttpResponse PageNotFound() { return {.status = 404, .body = "404 page not found\n"}; }

}  // namespace quarx::apiserver
