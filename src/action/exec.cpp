#include "src/action/exec.h"

#include <unistd.h>

#include "lib/base/format.h"
#include "lib/kube/exec.h"
#include "lib/term/raw_mode.h"

namespace quarx::action {
namespace {

constexpr char kDefaultContainerAnnotation[] = "kubectl.kubernetes.io/default-container";

// "db, proxy, debug (ephem), setup (init)".
std::string ListContainers(const kube::PodSpec& spec) {
  Strings names;
  for (const kube::Container& container : spec.containers) names.push_back(container.name);
  for (const kube::Container& container : spec.ephemeralContainers) {
    names.push_back(container.name + " (ephem)");
  }
  for (const kube::Container& container : spec.initContainers) names.push_back(container.name + " (init)");
  return Join(names, ", ");
}

bool HasContainer(const kube::PodSpec& spec, std::string_view name) {
  return FindByName(spec.containers, name) != nullptr || FindByName(spec.initContainers, name) != nullptr ||
         FindByName(spec.ephemeralContainers, name) != nullptr;
}

void Note(const ExecOptions& options, std::string_view note) {
  if (!options.quiet) Print(options.streams.err, "{}\n", note);
}

std::string DefaultContainer(const ExecOptions& options, const kube::Pod& pod) {
  const kube::PodSpec& spec = pod.spec;
  if (spec.containers.empty()) {
    throw Error("pod {}/{} does not have any containers", pod.metadata.namespace_, pod.metadata.name);
  }
  if (const std::string& named = ValueOf(pod.metadata.annotations, kDefaultContainerAnnotation);
      !named.empty()) {
    if (HasContainer(spec, named)) return named;
    Note(options,
         fmt::format("Default container name {} not found in pod {}", Quote(named), pod.metadata.name));
  }
  const std::string& first = spec.containers.front().name;
  if (spec.containers.size() + spec.initContainers.size() + spec.ephemeralContainers.size() > 1) {
    Note(options, fmt::format("Defaulted container {} out of: {}", Quote(first), ListContainers(spec)));
  }
  return first;
}

void Validate(ExecOptions& options) {
  if (!options.pod) {
    if (options.pod_name.empty()) throw Error("failed to get the pod to execute");
    options.pod = options.factory.client().Get<kube::Pod>(options.factory.Namespace(), options.pod_name);
  }
  if (options.command.empty()) throw Error("you must specify at least one command for the container");
  const std::string& phase = options.pod->status.phase;
  if (phase == kube::kPodSucceeded || phase == kube::kPodFailed) {
    throw Error("cannot exec into a container in a completed pod; current phase is {}", phase);
  }
  if (options.container_name.empty()) options.container_name = DefaultContainer(options, *options.pod);
}

bool UsesTerminal(const ExecOptions& options) {
  if (!options.attach_input || !options.tty) return false;
  if (term::IsTerminal(options.streams.in)) return true;
  Note(options, "Unable to use a TTY - input is not a terminal or the right kind of file");
  return false;
}

}  // namespace

void ExecOptions::RunWithRedirect(std::ostream* out, std::ostream* err) {
  Validate(*this);
  const bool terminal = UsesTerminal(*this);
  const kube::Client& client = factory.client();
  std::optional<term::RawMode> raw_mode;
  if (terminal) raw_mode.emplace();
  kube::Exec(client, {.namespace_ = pod->metadata.namespace_,
                      .pod = pod->metadata.name,
                      .container = container_name,
                      .command = command,
                      .input = attach_input ? std::optional(STDIN_FILENO) : std::nullopt,
                      .out = out,
                      .err = terminal ? nullptr : err,
                      .tty = terminal});
}

}  // namespace quarx::action
