/*
 * Turns the error that ends the program into a text on `err` and an exit status. CheckErr unwraps
 * or answers the special cases first, and what is left gets a fatal message and the status that
 * ExitStatus picks.
 */
#include "src/util/check_err.h"

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/kube/status.h"
#include "src/printer/printer.h"

namespace quarx::util {
namespace {

constexpr std::string_view kRetiredExecVersion =
    R"(exec plugin: invalid apiVersion "client.authentication.k8s.io/v1alpha1")";
constexpr std::string_view kRetiredExecVersionHint =
    "if you are using Amazon EKS, please update AWS CLI to the latest version and update the kubeconfig file "
    "for your cluster,\nrefer to https://docs.aws.amazon.com/eks/latest/userguide/create-kubeconfig.html";

// At this verbosity, the error that ends the program is logged with the stack.
constexpr int kFatalVerbosity = 99;

int ExitStatus(const Error& error) {
  // Tested first, so that an interruption wins over the status of a child. Signal 2 gives 130, the
  // number by which shells report a process that a signal ended.
  if (const auto* interrupted = error.Find<Interrupted>()) return 128 + interrupted->signal;
  if (const auto* silent = error.Own<SilentExit>()) return silent->status;
  if (const auto* child = error.Own<ChildExit>()) return child->status;
  return 1;
}

}  // namespace

int CheckErr(const Error& error, std::ostream& err) {
  // Unwrapped by recursion, so that a lone error is reported as if it had come without the
  // aggregate. Two or more go on together.
  if (const auto* aggregate = error.Own<Aggregate>(); aggregate != nullptr && aggregate->errors.size() == 1) {
    return CheckErr(aggregate->errors.front(), err);
  }
  if (kube::IsInvalid(error) && error.Own<kube::Status>() == nullptr) {
    PrintErr(error, err);
    return 1;
  }
  // The whole message must be equal. With any text wrapped around it the error takes the general
  // path, without the hint.
  if (error.message() == kRetiredExecVersion) {
    PrintErr(error, err);
    Print(err, "hint: {}\n", kRetiredExecVersionHint);
    return 1;
  }

  const std::string message = error.Own<SilentExit>() != nullptr  ? ""
                              : error.Own<ChildExit>() != nullptr ? error.message()
                                                                  : kube::FatalMessage(error);
  // At this verbosity the status is 255, whatever ExitStatus would have given.
  if (log::Enabled(kFatalVerbosity)) {
    log::At(log::Severity::kFatal, "{}", message);
    return 255;
  }
  printer::PrintFatal(err, message);
  return ExitStatus(error);
}

void PrintErr(const Error& error, std::ostream& err) {
  // The prefix is trimmed before it is added, so "error: no such file" does not become "error:
  // error: no such file".
  const std::string message =
      kube::StandardMessage(error).value_or(fmt::format("error: {}", TrimPrefix(error.message(), "error: ")));
  Print(err, "{}\n", TrimSuffix(ShownText(message), "\n"));
}

}  // namespace quarx::util
