// One parsed configuration file of a database engine, in any of the formats of FileFormatConfig.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::configuration {

// Sixteen times what a config map can hold.
inline constexpr size_t kMaxConfigSize = size_t{16} << 20;

// What a key is belongs to the format: a path of names joined by dots where the format nests, words joined by
// blanks for redis, and the whole name for properties and dotenv.
class ConfigObject {
 public:
  virtual ~ConfigObject() = default;

  // Null when there is none; redis gives the empty text.
  virtual Value Get(std::string_view key) const = 0;
  // The TextForm of Get.
  std::string GetString(std::string_view key) const;
  virtual Object GetAllParameters() const = 0;
  // The parameters keyed for a comparison with another version of the file, `other`, of the same format: a
  // merge patch between the two names only what changed, in keys that Update and RemoveKey of the one
  // version find. Those of GetAllParameters, but where the keys of a version depend on its whole content.
  virtual Object ParametersBeside(const ConfigObject& /*other*/) const { return GetAllParameters(); }
  // The nested part of that name, such as an INI section. Null when there is none.
  virtual std::unique_ptr<ConfigObject> SubConfig(std::string_view /*name*/) { return nullptr; }

  virtual void Update(std::string_view key, const Value& value) = 0;
  virtual void RemoveKey(std::string_view key) = 0;

  // Replaces the content. Throws on a text that is malformed, binary, too large or nested too deeply.
  void Unmarshal(std::string_view text);
  // Throws on a key or a value that the format cannot express.
  std::string Marshal() const;

 private:
  virtual void Parse(std::string_view text) = 0;
  virtual std::string Write() const = 0;
};

// The text without its byte order mark. Throws when it is binary or too large.
std::string_view ReadableText(std::string_view text);

// A scalar as text: numbers without an exponent, null as the empty text. Throws on a list and on a map.
std::string TextForm(const Value& value);

// For the formats whose values are all text: as TextForm, but a list or a map gives the empty text.
std::string TextFormOrEmpty(const Value& value);

}  // namespace quarx::configuration
