#include "src/util/helm/flags.h"

namespace quarx::util::helm {

void AddValueOptionsFlags(cli::FlagSet& flags, quarx::helm::ValueOptions& options) {
  flags
      .StringSlice("values", options.value_files,
                   "Specify values in a YAML file or a URL (can specify multiple)")
      .Short('f');
  flags.StringArray("set", options.values,
                    "Set values on the command line (can specify multiple or separate values with commas: "
                    "key1=val1,key2=val2)");
  flags.StringArray("set-string", options.string_values,
                    "Set STRING values on the command line (can specify multiple or separate values with "
                    "commas: key1=val1,key2=val2)");
  flags.StringArray("set-file", options.file_values,
                    "Set values from respective files specified via the command line (can specify multiple "
                    "or separate values with commas: key1=path1,key2=path2)");
  flags.StringArray("set-json", options.json_values,
                    "Set JSON values on the command line (can specify multiple or separate values with "
                    "commas: key1=jsonval1,key2=jsonval2)");
}

}  // namespace quarx::util::helm
