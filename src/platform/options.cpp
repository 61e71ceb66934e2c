#include "src/platform/options.h"

#include <algorithm>

#include "lib/base/files.h"
#include "lib/base/format.h"
#include "lib/base/log.h"
#include "lib/helm/value_options.h"
#include "lib/net/url.h"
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

// A file of values named so that a run from another folder finds it; none for standard input, which a run
// again cannot read as this one did, nor for an address that may carry a credential: a user and password,
// or a query, which may hold a token. Any other address is left as it is.
std::optional<std::string> ValuesFileAgain(const std::string& location) {
  if (Trim(location) == "-") return std::nullopt;
  if (location.empty()) return location;
  if (location.find("://") != std::string::npos) {
    const std::optional<net::Url> url = net::ParseUrl(location);
    if (!url || url->HasUserInfo() || !url->query.empty()) return std::nullopt;
    return location;
  }
  return AbsolutePath(location);
}

// "key=path" items of --set-file. One with several assignments is kept as it is where each of its files is
// named absolutely, and withheld where one is not.
std::optional<std::string> FileAssignmentsAgain(const std::string& item) {
  bool absolute = true;
  Object values;
  try {
    helm::ApplySetFile(values, item, [&](const std::string& path) {
      const std::optional<std::string> again = ValuesFileAgain(path);
      absolute = absolute && again == path;
      return std::string();
    });
  } catch (const Error&) {
    // Left for the run again to refuse as this one did.
    return item;
  }
  if (absolute) return item;
  const size_t equals = item.find('=');
  const std::string path = item.substr(equals + 1);
  if (item.find_first_of(",\\") != std::string::npos || path.find('=') != std::string::npos)
    return std::nullopt;
  const std::optional<std::string> again = ValuesFileAgain(path);
  if (!again) return std::nullopt;
  return item.substr(0, equals + 1) + *again;
}

std::optional<std::string> ItemAgain(const cli::Flag& flag, const std::string& item) {
  if (SetsSecret(flag, item)) return std::nullopt;
  if (flag.name() == "values") return ValuesFileAgain(item);
  if (flag.name() == "set-file") return FileAssignmentsAgain(item);
  return item;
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

void Options::RememberFlags(const cli::FlagSet& flags) { given_flags = util::GivenFlags(flags, ItemAgain); }

}  // namespace quarx::platform
