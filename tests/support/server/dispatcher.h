#pragma once

#include "tests/support/server/api_server.h"
#include "tests/support/server/store.h"
#include "tests/support/server/writes.h"

namespace quarx::apiserver {

struct InjectedFault {
  RequestFilter filter;
  Fault fault;
  Turns turns;
  int seen = 0;
};

// What a test has arranged. It is guarded by the store's lock.
struct Script {
  std::string git_version = "v1.24.0";
  bool controllers = false;
  // By "pod/container".
  StringMap logs;
  ExecHandler exec;
  ExecProtocol exec_protocol = ExecProtocol::kV5;
  // By plural.
  Map<std::vector<ObjectHook>> write_hooks;
  Map<std::vector<ObjectHook>> delete_hooks;
  std::vector<std::pair<RequestFilter, RequestHook>> request_hooks;
  std::vector<InjectedFault> faults;
  std::vector<RequestFilter> forbidden;
};

// Takes a request through the log, the faults, the access checks and the hooks to its verb. Hooks are called
// without the lock, so one that waits holds up no other request.
class Dispatcher {
 public:
  static constexpr std::string_view kUser = "test";

  HttpResponse Answer(const HttpRequest& http);

  const std::string token = NewToken();
  Store store;
  Script script;
  std::vector<ApiRequest> log;

 private:
  static std::string NewToken();

  std::optional<Fault> Admit(const ApiRequest& request);
  HttpResponse Serve(const ApiRequest& request);
  bool Allows(const ApiRequest& request) const;
  std::optional<HttpResponse> RunRequestHooks(const ApiRequest& request);
  Outcome Route(const ApiRequest& request);
  HttpResponse Describe(const ApiRequest& request) const;
  HttpResponse ReviewAccess(const ApiRequest& request) const;
  HttpResponse ReachPod(const Resource& pods, const ApiRequest& request) const;
  Outcome Write(const Resource& resource, const ApiRequest& request);
  void RunObjectHooks(const ApiRequest& request, const std::vector<StoredObject>& objects);
};

}  // namespace quarx::apiserver
