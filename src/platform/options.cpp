#include "src/platform/options.h"

#include <algorithm>

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/helm/value_options.h"
#include "src/platform/names.h"
#include "src/util/logging.h"

namespace quarx::platform {
namespace {

using ApplyValues = void (*)(Object& values, std::string_view assignments);

// Whether an item of one of the flags that set values in place sets a credential of the chart.
bool SetsSecret(const cli::Flag& flag, const std::string& item) {
  static const std::pair<std::string_view, ApplyValues> kReaders[] = {
      {"set", helm::ApplySet}, {"set-string", helm::ApplySetString}, {"set-json", helm::ApplySetJson}};
  const auto* reader =
      std::ranges::find(kReaders, flag.name(), &std::pair<std::string_view, ApplyValues>::first);
  if (reader == std::end(kReaders)) return false;
  Value values = Object();
  try {
    reader->second(values.as_object(), item);
  } catch (const Error&) {
    // What cannot be read cannot be told apart from a credential.
    return true;
  }
  return std::ranges::any_of(
      kSecretPaths, [&](std::string_view path) { return data::Find(values, Split(path, ".")) != nullptr; });
}

}  // namespace

void Options::Complete() {
  try {
    util::EnableLogToFile();
  } catch (const Error& error) {
    Print(streams.out, "Failed to enable the log file {}", error);
  }
  const kube::ConnectionFlags& flags = factory.flags();
  helm_cfg = util::helm::NewConfig(namespace_, flags.kubeconfig, flags.context, log::Enabled(1));
  helm_cfg.connection = flags;
  // An unusable kubeconfig is reported before the user is asked anything.
  client();
}

void Options::RememberFlags(const cli::FlagSet& flags) { given_flags = util::GivenFlags(flags, SetsSecret); }

}  // namespace quarx::platform
