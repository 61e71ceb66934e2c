#pragma once

#include <string_view>

namespace quarx::util {

// Whether a CronJob would take this schedule: five fields ("0 3 * * mon-fri") or a descriptor ("@daily",
// "@every 90m"), either after an optional "CRON_TZ=<zone>" or "TZ=<zone>".
bool IsCronExpression(std::string_view text);

}  // namespace quarx::util
