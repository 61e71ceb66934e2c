// The object of the formats that are no more than a way to write down a map of settings.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "src/configuration/config_object.h"

namespace quarx::configuration::formats {

// Whether the dots of a key, in a file or in a call, separate levels. kAsWritten keeps the keys of a file as
// they are, and a key in a call is a path as far as the file nests it.
enum class Keys { kNested, kFlat, kAsWritten };

struct Codec {
  Object (*decode)(std::string_view text);
  // What it writes must decode to the same settings.
  std::string (*encode)(const Object& settings);
  Keys keys;
};

// Keys are folded to lower case. What Update has set overrides the file, also one that is read later.
std::unique_ptr<ConfigObject> NewCfgStore(const Codec& codec);

}  // namespace quarx::configuration::formats
