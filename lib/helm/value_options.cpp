/*
 * Builds one object of values out of command-line arguments, laying each source over what the
 * earlier ones gave. Files come through a replaceable reader and are parsed and merged deeply;
 * then the --set family edits the same object in place. The default reader chooses between a
 * stream that is kept, a download and a plain file.
 */
#include "lib/helm/value_options.h"

#include <unistd.h>

#include "lib/base/files.h"
#include "lib/helm/fetch.h"
#include "lib/helm/values.h"

namespace quarx::helm {
namespace {

// Tables merge key by key; anything else, lists and nulls included, replaces what was there. {a:
// {x: 1}} under {a: {y: 2}} gives {a: {x: 1, y: 2}}, while a later {a: null} leaves a null.
void Overlay(Object& values, Object later) {
  for (auto& entry : later) {
    Value& place = values[entry.key()];
    if (place.is_object() && entry.value().is_object()) {
      Overlay(place.get_object(), std::move(entry.value().get_object()));
    } else {
      place = std::move(entry.value());
    }
  }
}

// Standard input and pipes give their content only once, but the same options may be merged again: to check
// the values before an install, or to retry one.
std::string ReadStream(const std::string& location) {
  static StringMap contents;
  if (!contents.contains(location)) {
    contents[location] = location == "-" ? quarx::File(dup(STDIN_FILENO), "stdin").ReadToEnd(kMaxFileSize)
                                         : ReadFile(location);
  }
  return contents[location];
}

std::string ReadValueFile(const std::string& location) {
  if (Trim(location) == "-") return ReadStream("-");
  const Settings settings = Settings::FromEnvironment();
  if (CanFetch(settings, location)) return Fetch(settings, location);
  // A regular file is read afresh at each merge; what may run dry, such as a pipe, is kept by
  // ReadStream.
  return IsRegularFile(location) ? ReadFile(location) : ReadStream(location);
}

}  // namespace

Object ValueOptions::Merge() const { return Merge(ReadValueFile); }

Object ValueOptions::Merge(const ValueFileReader& read) const {
  Object merged;
  for (const std::string& location : value_files) {
    // Read outside WithContext, so that a failed read is not reported as a parse failure.
    const std::string text = read(location);
    Overlay(merged, WithContext("failed to parse " + location, [&] { return ParseValues(text); }));
  }
  for (const std::string& text : json_values) {
    // Helm gives no reason here.
    try {
      ApplySetJson(merged, text);
    } catch (const Error& error) {
      throw Error("failed parsing --set-json data {}", text).CausedBy(error);
    }
  }
  for (const std::string& text : values) {
    WithContext("failed parsing --set data", [&] { ApplySet(merged, text); });
  }
  for (const std::string& text : string_values) {
    WithContext("failed parsing --set-string data", [&] { ApplySetString(merged, text); });
  }
  for (const std::string& text : file_values) {
    WithContext("failed parsing --set-file data", [&] { ApplySetFile(merged, text, read); });
  }
  return merged;
}

}  // namespace quarx::helm
