// Requests as the test API server understands them, and the faults that can be laid in their way.
#pragma once

#include <string>

#include "lib/data/value.h"
#include "tests/support/server/http_server.h"

namespace quarx {

struct ApiRequest : HttpRequest {
  // get, list, watch, create, update, patch, delete or deletecollection.
  std::string verb;
  std::string group;
  std::string version;
  // The plural, as in "clusters". Empty for discovery, the version and the OpenAPI documents.
  std::string resource;
  std::string namespace_;
  // For a create, the name in the body, or else its generateName.
  std::string name;
  std::string subresource;
  bool dry_run = false;
  // The body; null when there is none or it cannot be read.
  Value document;

  // Whether it asks for a change. Dry runs and access reviews do not.
  bool IsWrite() const;
  // Such as "pods" or "pods/log".
  std::string ResourcePath() const;
  // Such as "patch addons/status mysql" or "list pods".
  std::string Summary() const;
};

ApiRequest ParseApiRequest(const HttpRequest& http);

// Picks requests. An empty member picks any.
struct RequestFilter {
  std::string verb;
  // "pods" picks the subresources of pods too, "pods/log" only that one.
  std::string resource;
  std::string name;
  // The beginning of the path.
  std::string path;

  bool Matches(const ApiRequest& request) const;
};

// What happens to a request in place of its proper answer.
struct Fault {
  // A Status with this code. Without a message it has the usual one.
  static Fault Refuse(int code, const std::string& message = "");
  // Any answer, such as a proxy's error page.
  static Fault Answer(HttpResponse response) { return {std::move(response)}; }
  static Fault Stall() { return {{.delivery = Delivery::kStalled}}; }
  static Fault Drop() { return {{.delivery = Delivery::kDropped}}; }
  static Fault Reset() { return {{.delivery = Delivery::kReset}}; }
  // Unlike the others, this lets the request take effect: only its answer breaks off half-way.
  static Fault Cut() { return {{.delivery = Delivery::kCut}, true}; }
  // Lets the request take effect, and then answers as `fault` does, as a proxy might after a write: a 500
  // in place of the 201, say, or a connection dropped before any answer.
  static Fault AfterEffect(Fault fault) {
    fault.takes_effect = true;
    return fault;
  }

  HttpResponse response;
  bool takes_effect = false;
};

// Which of the requests that a filter picks meet the fault: {.first = 3, .count = 1} is the third alone.
struct Turns {
  int first = 1;
  int count = INT32_MAX;
};

}  // namespace quarx
