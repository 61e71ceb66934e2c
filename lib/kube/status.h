// The kinds of error that talking to a cluster gives, and their customary wording.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/data/value.h"
#include "lib/kube/resource.h"

namespace quarx::kube {

struct StatusCause {
  std::string reason;
  std::string message;
  std::string field;
};

struct StatusDetails {
  std::string name;
  std::string group;
  std::string kind;
  std::vector<StatusCause> causes;
};

// The server refused a request. The error's message is `message`.
struct Status {
  int code = 0;
  std::string reason;
  std::string message;
  std::optional<StatusDetails> details;
};

// The kubeconfig cannot be used; each problem is one sentence.
struct InvalidConfiguration {
  Strings problems;
};

// The server does not serve this resource type. Group and version are empty where they were left open.
struct NoResourceMatch {
  GroupVersionResource resource;
};

// The server does not serve this kind.
struct NoKindMatch {};

// The server answered with an object that was not asked for.
struct UnexpectedObject {
  std::string description;
};

// The API server could not be reached: the error's cause is the net::ConnectionFailure, and so its message.
// A failure to reach any other server, such as one that serves charts, is a net::ConnectionFailure alone.
struct ServerUnreachable {};

// The failure, which has the kind net::ConnectionFailure, as the API server's.
Error ServerUnreachableError(const Error& failure);

Error StatusError(Status status);
// From a Status object.
Error StatusError(const Value& status);
// From an answer outside 2xx, whether its body is a Status object, plain text or a proxy's HTML page.
Error ResponseError(int code, std::string_view content_type, std::string_view body);
// What the server says of a missing object.
Error NotFoundError(const GroupVersionResource& resource, std::string_view name);
Error InvalidConfigurationError(Strings problems);
Error NoResourceMatchError(const GroupVersionResource& resource);
Error NoKindMatchError(const GroupVersionKind& kind);

// These look through wrapping.
bool IsNotFound(const Error& error);
bool IsAlreadyExists(const Error& error);
bool IsConflict(const Error& error);
bool IsInvalid(const Error& error);
bool IsForbidden(const Error& error);
bool IsUnsupportedMediaType(const Error& error);
// NoResourceMatch or NoKindMatch.
bool IsNoMatch(const Error& error);
// Whether a request that ended with this error may have been carried out all the same: no answer came, and
// it may have reached the server before the exchange was cut off, ran out of time or was given up; or the
// server answered with a failure of its own (a status of 500 or more) rather than a refusal.
bool MayHaveTakenEffect(const Error& error);

// "Error from server (NotFound): ...", "Unable to connect to the server: ..." and the like. Only an error
// that is itself a status, an unexpected object or the API server's connection failure has one: wrapping
// gives it words of its own.
std::optional<std::string> StandardMessage(const Error& error);

// All that kubectl would print before it ends with this error, without a final line feed: the above, the
// causes of an invalid request, configuration problems, an aggregate line by line, or else "error: ...".
std::string FatalMessage(const Error& error);

}  // namespace quarx::kube
