/*
 * Makes errors out of the API server's answers, recognizes them later and words them for the user.
 * An answer becomes a Status, read from the body if that is a Status object and otherwise derived
 * from the HTTP code, and travels attached to an Error. The Is... tests look for such attachments
 * instead of parsing messages. FatalMessage tries the special wordings first, then
 * StandardMessage, then a plain "error: " line.
 */
#include "lib/kube/status.h"

#include <algorithm>
#include <array>

#include "lib/base/format.h"
#include "lib/data/json.h"
#include "lib/net/http.h"

namespace quarx::kube {
namespace {

using data::GetString;

// What a status code means when no Status object comes with it.
struct CodeMeaning {
  int code;
  std::string_view reason;
  // Empty lets the body speak.
  std::string_view message;
};

// The array's size is written out, so it has to change with the number of entries. Code 500 is not
// listed and gets its words in StatusOfCode.
constexpr std::array<CodeMeaning, 13> kCodeMeanings{{
    {400, "BadRequest", "the server rejected our request for an unknown reason"},
    {401, "Unauthorized", "the server has asked for the client to provide credentials"},
    {403, "Forbidden", ""},
    {404, "NotFound", "the server could not find the requested resource"},
    {405, "MethodNotAllowed", "the server does not allow this method on the requested resource"},
    {406, "NotAcceptable", "the server was unable to respond with a content type that the client supports"},
    {409, "Conflict", "the server reported a conflict"},
    {410, "Gone", "the server no longer has the requested resource"},
    {415, "UnsupportedMediaType", ""},
    {422, "Invalid", "the server rejected our request due to an error in our request"},
    {429, "TooManyRequests", "the server has received too many requests and has asked us to try again later"},
    {503, "ServiceUnavailable", "the server is currently unable to handle the request"},
    {504, "Timeout",
     "the server was unable to return a response in the time allotted, but may still be processing the "
     "request"},
}};

constexpr size_t kMaxQuotedBody = 2048;

// The text is used only where the table has no message: for 403 it becomes the message, for 404 it
// is ignored. An unlisted 500 becomes InternalError with the text quoted, and an unlisted 302 gets
// no reason at all.
Status StatusOfCode(int code, std::string_view text) {
  const auto* meaning = std::ranges::find(kCodeMeanings, code, &CodeMeaning::code);
  if (meaning != kCodeMeanings.end()) {
    return {code, std::string(meaning->reason),
            std::string(meaning->message.empty() ? text : meaning->message)};
  }
  if (code >= 500) {
    return {
        code, "InternalError",
        fmt::format("an error on the server ({}) has prevented the request from succeeding", Quote(text))};
  }
  return {
      code, "",
      fmt::format("the server responded with the status code {} but did not return more information", code)};
}

std::optional<Value> StatusObject(std::string_view body) {
  try {
    Value object = data::ParseJson(body);
    // JSON of another kind is no Status either and also ends in nullopt.
    if (GetString(object, {"kind"}) == "Status") return object;
  } catch (const Error&) {
    // Not JSON: the status code will have to do.
  }
  return std::nullopt;
}

Status ReadStatus(const Value& object) {
  Status status{.code = static_cast<int>(data::GetInt(object, {"code"})),
                .reason = GetString(object, {"reason"}),
                .message = GetString(object, {"message"})};
  const Value& details = data::Get(object, {"details"});
  // Leaves `details` unset, so readers have to allow for its absence.
  if (!details.is_object()) return status;
  status.details = {GetString(details, {"name"}), GetString(details, {"group"}),
                    GetString(details, {"kind"})};
  for (const Value& cause : data::GetArray(details, {"causes"})) {
    status.details->causes.push_back(
        {GetString(cause, {"reason"}), GetString(cause, {"message"}), GetString(cause, {"field"})});
  }
  return status;
}

// The code counts only where the server gave no reason, since several reasons share a code.
bool HasReason(const Error& error, std::string_view reason, int code) {
  const auto* status = error.Find<Status>();
  // A 409 with the reason "AlreadyExists" is thus no conflict, but a 409 without a reason is.
  return status != nullptr && (status->reason == reason || (status->reason.empty() && status->code == code));
}

// Keeps the order in which lines first appear, which sorting out the repetitions would lose.
void AddOnce(Strings& lines, std::string line) {
  if (!Contains(lines, line)) lines.push_back(std::move(line));
}

// One item follows the heading on its line; several get a line each.
std::string Itemize(std::string_view heading, const Strings& items) {
  if (items.size() == 1) return fmt::format("{}{}", heading, items.front());
  return fmt::format("{}\n* {}", heading, Join(items, "\n* "));
}

std::string InvalidRequestMessage(const Status& status) {
  const StatusDetails details = status.details.value_or(StatusDetails{});
  const bool named = !details.kind.empty() || !details.name.empty();
  const std::string heading = named ? fmt::format("The {} {} is invalid", details.kind, Quote(details.name))
                                    : "The request is invalid";
  if (details.causes.empty()) {
    // With a named object the heading stands alone and the server's message is dropped; the
    // message is used only when there is no name or kind to show.
    return named || status.message.empty() ? heading : heading + ": " + status.message;
  }

  Strings causes;
  for (const StatusCause& cause : details.causes) AddOnce(causes, cause.field + ": " + cause.message);
  // For kind Pod, name "a" and one cause, this gives: The Pod "a" is invalid: spec.x: Required
  // value. With several causes each gets its own starred line.
  return Itemize(heading + ": ", causes);
}

std::string NoResourceMessage(const GroupVersionResource& resource) {
  std::string message = "the server doesn't have a resource type " + Quote(resource.resource);
  if (!resource.group.empty()) message += " in group " + Quote(resource.group);
  if (!resource.version.empty()) {
    // The joining word depends on the group: in group "apps" and version "v1", but just in version
    // "v1" without one.
    message += (resource.group.empty() ? " in version " : " and version ") + Quote(resource.version);
  }
  return message;
}

std::string AggregateMessage(const std::vector<Error>& errors) {
  // A lone error is worded as if it had come by itself, with the special forms of FatalMessage.
  // Several get the standard wording or their bare message, and equal lines appear once.
  if (errors.size() == 1) return FatalMessage(errors.front());
  Strings lines;
  for (const Error& error : errors) AddOnce(lines, StandardMessage(error).value_or(error.message()));
  return Join(lines, "\n");
}

}  // namespace

Error StatusError(Status status) {
  // The message is copied before the next line moves the status away.
  Error error(status.message);
  return std::move(error).With(std::move(status));
}

Error StatusError(const Value& status) { return StatusError(ReadStatus(status)); }

Error ResponseError(int code, std::string_view content_type, std::string_view body) {
  if (const std::optional<Value> object = StatusObject(body)) {
    Status status = ReadStatus(*object);
    // The HTTP answer fills in what the body lacks. The reason is left empty on purpose of
    // HasReason, which then goes by the code.
    if (status.code == 0) status.code = code;
    if (status.message.empty()) status.message = StatusOfCode(code, "unknown").message;
    return StatusError(std::move(status));
  }
  // Cut before trimming, so a large body costs no more than the limit.
  const std::string_view text = Trim(body.substr(0, kMaxQuotedBody));
  // Only plain text, or a body of undeclared type, is quoted. A 500 with the text "boom" names it
  // in the message; with a binary type it says "unknown".
  const bool readable = !text.empty() && (content_type.empty() || content_type.starts_with("text/"));
  return StatusError(StatusOfCode(code, readable ? text : "unknown"));
}

Error NotFoundError(const GroupVersionResource& resource, std::string_view name) {
  const std::string group(resource.group);
  const std::string plural(resource.resource);
  // The message reads like the server's own: deployments.apps "web" not found, or pods "web" not
  // found for the core group, whose name is empty. As `kind` the details carry the plural resource
  // name.
  return StatusError(Status{
      .code = 404,
      .reason = "NotFound",
      .message = fmt::format("{}{}{} {} not found", plural, group.empty() ? "" : ".", group, Quote(name)),
      .details = StatusDetails{.name = std::string(name), .group = group, .kind = plural}});
}

Error InvalidConfigurationError(Strings problems) {
  // Built before the list is moved into the attachment. One problem stands bare, several become
  // [a, b].
  const std::string listed = problems.size() == 1 ? problems.front() : "[" + Join(problems, ", ") + "]";
  return Error("invalid configuration: {}", listed).With(InvalidConfiguration{std::move(problems)});
}

Error NoResourceMatchError(const GroupVersionResource& resource) {
  return Error(NoResourceMessage(resource)).With(NoResourceMatch{resource});
}

Error NoKindMatchError(const GroupVersionKind& kind) {
  return Error("no matches for kind {} in version {}", Quote(kind.kind), Quote(kind.ApiVersion()))
      .With(NoKindMatch{});
}

bool IsNotFound(const Error& error) { return HasReason(error, "NotFound", 404); }
bool IsConflict(const Error& error) { return HasReason(error, "Conflict", 409); }
bool IsInvalid(const Error& error) { return HasReason(error, "Invalid", 422); }
bool IsForbidden(const Error& error) { return HasReason(error, "Forbidden", 403); }
bool IsUnsupportedMediaType(const Error& error) { return HasReason(error, "UnsupportedMediaType", 415); }
bool IsNoMatch(const Error& error) { return error.Is<NoResourceMatch>() || error.Is<NoKindMatch>(); }

bool MayHaveTakenEffect(const Error& error) {
  // A refusal says that nothing was done; a failure of the server's own, such as a time-out ("it may still be
  // processing") or a store that did not answer it in time, does not.
  if (const auto* status = error.Find<Status>()) return status->code >= 500;
  const auto* failure = error.Find<net::ConnectionFailure>();
  // A refused connection never carried the request. Any other failure, even one of unknown nature,
  // counts as possibly done, so true means "cannot be ruled out".
  return failure == nullptr || failure->cause != net::ConnectionFailure::Cause::kRefused;
}

bool IsAlreadyExists(const Error& error) {
  const auto* status = error.Find<Status>();
  // There is no fallback to the code here, because a 409 without a reason is read as a conflict.
  return status != nullptr && status->reason == "AlreadyExists";
}

Error ServerUnreachableError(const Error& failure) {
  // The failure stays attached as the cause, because StandardMessage takes the host and detail
  // from its ConnectionFailure; `failure` must therefore carry one.
  return Error(failure.message()).CausedBy(failure).With(ServerUnreachable{});
}

// Gives nullopt for an error without a customary wording, and the caller then chooses its own.
std::optional<std::string> StandardMessage(const Error& error) {
  if (const auto* status = error.Own<Status>()) {
    if (status->reason == "Unauthorized") {
      return fmt::format("error: You must be logged in to the server ({})", error);
    }
    if (status->reason.empty()) return fmt::format("Error from server: {}", error);
    return fmt::format("Error from server ({}): {}", status->reason, error);
  }
  if (const auto* unexpected = error.Own<UnexpectedObject>()) {
    return "Server returned an unexpected response: " + unexpected->description;
  }
  if (error.Own<ServerUnreachable>() != nullptr) {
    const auto* failure = error.Find<net::ConnectionFailure>();
    if (failure->cause != net::ConnectionFailure::Cause::kRefused) {
      return "Unable to connect to the server: " + failure->detail;
    }
    return fmt::format(
        "The connection to the server {} was refused - did you specify the right host or port?",
        failure->host);
  }
  return std::nullopt;
}

std::string FatalMessage(const Error& error) {
  if (const auto* aggregate = error.Own<Aggregate>()) return AggregateMessage(aggregate->errors);
  // Has to come before StandardMessage, which would also accept this status and print it as a
  // plain server error without the list of causes.
  if (const auto* status = error.Own<Status>(); status != nullptr && status->reason == "Invalid") {
    return InvalidRequestMessage(*status);
  }
  if (const auto* invalid = error.Own<InvalidConfiguration>()) {
    return Itemize("Error in configuration: ", invalid->problems);
  }
  if (error.Own<NoResourceMatch>() != nullptr) return error.message();
  // Trimming first keeps a message that already has the prefix from getting it twice.
  return StandardMessage(error).value_or("error: " + std::string(TrimPrefix(error.message(), "error: ")));
}

}  // namespace quarx::kube
