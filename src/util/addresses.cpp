/*
 * Reads an address from the settings at each call, with the fallback standing in for an empty
 * setting.
 */
#include "src/util/addresses.h"

#include "src/util/settings.h"

namespace quarx::util {

std::string Address::Get() const {
  const std::string setting = settings().GetString(key);
  return setting.empty() ? std::string(fallback) : setting;
}

}  // namespace quarx::util
