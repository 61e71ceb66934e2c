#include "lib/kube/connection_flags.h"

#include <algorithm>
#include <iterator>
#include <variant>

#include <fmt/core.h>

#include "lib/base/files.h"

namespace quarx::kube {
namespace {

// A file is named absolutely, so that the line finds it from any folder.
enum class Shown { kValue, kFile, kWithheld };

struct ConnectionFlag {
  const char* name;
  std::variant<std::string ConnectionFlags::*, bool ConnectionFlags::*, Strings ConnectionFlags::*> member;
  Shown shown = Shown::kValue;
};

// Those that choose the cluster and the user, in the order in which a line gives them.
constexpr ConnectionFlag kConnectionFlags[] = {
    {"kubeconfig", &ConnectionFlags::kubeconfig, Shown::kFile},
    {"context", &ConnectionFlags::context},
    {"cluster", &ConnectionFlags::cluster},
    {"user", &ConnectionFlags::user},
    {"server", &ConnectionFlags::server},
    {"tls-server-name", &ConnectionFlags::tls_server_name},
    {"certificate-authority", &ConnectionFlags::certificate_authority, Shown::kFile},
    {"insecure-skip-tls-verify", &ConnectionFlags::insecure_skip_tls_verify},
    {"client-certificate", &ConnectionFlags::client_certificate, Shown::kFile},
    {"client-key", &ConnectionFlags::client_key, Shown::kFile},
    {"token", &ConnectionFlags::token, Shown::kWithheld},
    {"as", &ConnectionFlags::as},
    {"as-uid", &ConnectionFlags::as_uid},
    {"as-group", &ConnectionFlags::as_groups},
};

std::string Word(std::string_view name, std::string_view value) {
  return fmt::format("--{}={}", name, ShellWord(value));
}

// One word for each time that the flag is given, none when it is not.
class Writer {
 public:
  Writer(const ConnectionFlags& flags, const ConnectionFlag& flag) : flags_(flags), flag_(flag) {}

  Strings operator()(std::string ConnectionFlags::*member) const {
    const std::string& value = flags_.*member;
    if (value.empty()) return {};
    return {Word(flag_.name, flag_.shown == Shown::kFile ? AbsolutePath(value) : value)};
  }
  Strings operator()(bool ConnectionFlags::*member) const {
    if (!(flags_.*member)) return {};
    return {fmt::format("--{}", flag_.name)};
  }
  Strings operator()(Strings ConnectionFlags::*member) const {
    Strings words;
    for (const std::string& value : flags_.*member) words.push_back(Word(flag_.name, value));
    return words;
  }

 private:
  const ConnectionFlags& flags_;
  const ConnectionFlag& flag_;
};

}  // namespace

ConnectionArguments ArgumentsOf(const ConnectionFlags& flags) {
  ConnectionArguments arguments;
  for (const ConnectionFlag& flag : kConnectionFlags) {
    Strings words = std::visit(Writer(flags, flag), flag.member);
    if (words.empty()) continue;
    if (flag.shown == Shown::kWithheld) {
      arguments.withheld.push_back(fmt::format("--{}", flag.name));
    } else {
      std::ranges::move(words, std::back_inserter(arguments.words));
    }
  }
  return arguments;
}

}  // namespace quarx::kube
