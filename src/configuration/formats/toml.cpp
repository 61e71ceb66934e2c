/*
 * Supplies the shared store with TOML decoding and encoding, with dotted keys as nested levels.
 */
#include "lib/data/toml.h"

#include "src/configuration/formats/formats.h"
#include "src/configuration/formats/store.h"

namespace quarx::configuration::formats {

std::unique_ptr<ConfigObject> NewTomlConfig() {
  // Captures nothing, so it converts to Codec's function pointer.
  const auto encode = [](const Object& settings) {
    return data::ToToml(settings, data::TomlNumbers::kReadable);
  };
  return NewCfgStore({data::ParseToml, encode, Keys::kNested});
}

}  // namespace quarx::configuration::formats
