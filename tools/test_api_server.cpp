// Runs the test API server until it is interrupted, for trying quarx by hand.
#include <iostream>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/signals.h"
#include "tests/support/file_server.h"
#include "tests/support/server/api_server.h"
#include "tests/support/server/platform.h"

namespace quarx {
namespace {

// Starts a test API server, fills it from manifests and publishes a kubeconfig for reaching it.
// ParseOptions turns the arguments into Options, or into nothing if they are unusable, in which
// case main prints this usage text and exits with 2. Serve then creates the server, has Prepare
// set it up, and writes the kubeconfig last, so that its appearance tells a waiting script that
// all is ready.
constexpr std::string_view kUsage = R"(Usage: test-api-server --kubeconfig FILE [OPTION...] [MANIFEST...]

Serves the objects of the manifests on loopback. FILE is written once all is ready, and must not exist.

  --port N        Listen on this port rather than on a free one
  --platform      Define the platform's kinds
  --controllers   Make workloads, jobs, pods, claims and add-ons ready as they are written
  --files FOLDER  Also serve the files of a folder, over plain HTTP on a free port
  --verbose       Print each request
)";

struct Options {
  std::string kubeconfig;
  std::string files;
  uint16_t port = 0;
  bool platform = false;
  bool controllers = false;
  bool verbose = false;
  Strings manifests;
};

std::optional<Options> ParseOptions(const Strings& args) {
  Options options;
  // Maps each switch to the field it sets, so a new one needs only a field and an entry here.
  const Map<bool*> switches = {{"--platform", &options.platform},
                               {"--controllers", &options.controllers},
                               {"--verbose", &options.verbose}};
  for (size_t i = 0; i < args.size(); ++i) {
    // An option that lacks its value, such as a final --port, matches no branch that needs one and
    // ends in the check for a leading dash, which rejects the command line.
    const bool has_value = i + 1 < args.size();
    if (const auto found = switches.find(args[i]); found != switches.end()) {
      *found->second = true;
    } else if (args[i] == "--kubeconfig" && has_value) {
      options.kubeconfig = args[++i];
    } else if (args[i] == "--files" && has_value) {
      options.files = args[++i];
    } else if (args[i] == "--port" && has_value) {
      // Text that isn't a number becomes UINT64_MAX and so fails the same range check as 70000
      // does. The check must precede the cast, which would turn 70000 into 4464.
      const uint64_t port = ParseUint(args[++i]).value_or(UINT64_MAX);
      if (port > UINT16_MAX) return std::nullopt;
      options.port = static_cast<uint16_t>(port);
    } else if (args[i].starts_with('-')) {
      return std::nullopt;
    } else {
      options.manifests.push_back(args[i]);
    }
  }
  return options.kubeconfig.empty() ? std::nullopt : std::optional(options);
}

void Prepare(ApiServer& server, const Options& options) {
  if (options.platform) InstallPlatformKinds(server);
  // Controllers start before the manifests are applied, since they make objects ready as they are
  // written.
  if (options.controllers) {
    server.RunControllers();
    RunAddonController(server);
  }
  for (const std::string& manifest : options.manifests) {
    try {
      server.Apply(ReadFile(manifest));
    } catch (const Error& error) {
      // Adds the path, to show which of several manifests failed.
      throw error.Wrap(manifest);
    }
  }
  if (!options.verbose) return;
  server.OnRequest({}, [](const ApiRequest& request) {
    Print(std::cerr, "{} {}\n", request.method, request.target);
    return std::nullopt;
  });
}

void Serve(const Options& options) {
  // A slip must not cost anybody the kubeconfig of a real cluster.
  if (FileExists(options.kubeconfig)) throw Error("{} exists already", options.kubeconfig);
  ApiServer server(options.port);
  Prepare(server, options);
  // Declared outside the block below so that the file server lives as long as Serve runs, not just
  // until the block ends.
  std::optional<FileServer> files;
  if (!options.files.empty()) {
    files.emplace().ServeFolder("/", options.files);
    Print(std::cerr, "Serving files on {}\n", files->Url());
  }

  // Installed before the file is written, so an interrupt right after the write still removes it,
  // and after the check for an existing file, so a refused start leaves that one alone.
  const SignalGuard remove_kubeconfig(OnSignal::kCleanUp, [&](int) { RemoveAll(options.kubeconfig); });
  // Mode 0600 lets only the owner read or write it.
  WriteFileAtomically(options.kubeconfig, server.Kubeconfig(), 0600);
  Print(std::cerr, "Serving on {}\n", server.url());
  while (true) Sleep(std::chrono::hours(1));
}

}  // namespace
}  // namespace quarx

int main(int argc, char** argv) {
  const auto options = quarx::ParseOptions(quarx::Strings(argv + 1, argv + argc));
  if (!options) {
    std::cerr << quarx::kUsage;
    return 2;
  }
  try {
    quarx::Serve(*options);
  } catch (const quarx::Error& error) {
    quarx::Print(std::cerr, "error: {}\n", error);
    return 1;
  }
}
