// The values that a user gives on the command line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "lib/data/value.h"

namespace quarx::helm {

// Gives the content of what -f or --set-file names.
using ValueFileReader = std::function<std::string(const std::string& location)>;

// The arguments of -f, --set, --set-string, --set-file and --set-json.
struct ValueOptions {
  Strings value_files;
  Strings values;
  Strings string_values;
  Strings file_values;
  Strings json_values;

  // Later ones win: the files, --set-json, --set, --set-string, --set-file. A file is a path, "-" for the
  // standard input, or a URL.
  Object Merge() const;
  Object Merge(const ValueFileReader& read) const;
};

// Each applies one argument such as "a.b=1,c[0].d={x,y}" to `values`.
// --set reads true, false, null and integers as such; --set-string takes every value as text.
void ApplySet(Object& values, std::string_view assignments);
void ApplySetString(Object& values, std::string_view assignments);
void ApplySetJson(Object& values, std::string_view assignments);
void ApplySetFile(Object& values, std::string_view assignments, const ValueFileReader& read);

}  // namespace quarx::helm
