// The subresources of pods that a kubelet would answer.
#pragma once

#include "tests/support/server/api_server.h"

namespace quarx::apiserver {

// The container that the request names, or else the pod's only one. Throws a refusal when there is none such.
std::string ChooseContainer(const Value& pod, const ApiRequest& request);

// Heeds tailLines and limitBytes. A log that is followed ends like any other.
HttpResponse LogResponse(std::string_view log, const ApiRequest& request);

// Switches to WebSocket and runs the command there.
HttpResponse ExecResponse(const ApiRequest& request, std::string container, ExecHandler handler,
                          ExecProtocol newest);

}  // namespace quarx::apiserver
