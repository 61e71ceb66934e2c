#include "src/platform/options.h"

#include "lib/base/format.h"
#include "lib/base/log.h"
#include "src/util/logging.h"

namespace quarx::platform {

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

}  // namespace quarx::platform
