// The API server's refusals. They travel as Errors until the request is answered.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/error.h"
#include "lib/data/value.h"
#include "tests/support/server/http_server.h"
#include "tests/support/server/resource.h"

namespace quarx::apiserver {

struct Refusal {
  int code = 500;
  // Empty gives the usual reason for the code.
  std::string reason;
  Value details;
};

Error StatusError(int code, std::string message, Value details = nullptr);
Error NotFound(const Resource& resource, std::string_view name);
Error AlreadyExists(const Resource& resource, std::string_view name);
Error Conflict(const Resource& resource, std::string_view name, std::string_view why);
Error Undecodable(const Resource& resource, std::string_view why);

struct InvalidField {
  std::string path;
  std::string problem;
  std::string reason = "FieldValueInvalid";
};

Error Invalid(std::string_view kind, std::string_view group, std::string_view name,
              const InvalidField& field);

// The "details" of a Status, without the parts that are empty.
Object StatusDetails(std::string_view name, std::string_view group, std::string_view kind);

std::string_view UsualMessage(int code);

// With the keys in the order given and a final line feed.
std::string JsonLine(const Value& document);
HttpResponse JsonResponse(const Value& document, int status = 200);
// An error that is no Refusal is answered with status 500.
HttpResponse StatusResponse(const Error& error);
// For a path that nothing serves.
HttpResponse PageNotFound();

}  // namespace quarx::apiserver
