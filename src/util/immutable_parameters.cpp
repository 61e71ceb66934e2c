/*
 * Looks for changed parameters among the immutable ones of their file's definition, and throws if
 * it finds some. The overload for a whole change passes the names of each file to the overload for
 * one file. The first file with a refused name therefore ends the check.
 */
#include "src/util/immutable_parameters.h"

#include <algorithm>

#include "lib/base/error.h"
#include "lib/base/format.h"

namespace quarx::util {

using parameters::v1alpha1::ParametersDefinition;
using parameters::v1alpha1::ParametersInFile;

void ValidateParametersModified(const Map<Map<ParametersInFile>>& changes,
                                const std::vector<ParametersDefinition>& definitions) {
  for (const auto& [template_name, files] : changes) {
    for (const auto& [file_name, file] : files) {
      ValidateParametersModified(ToSet(file.parameters), definitions, file_name);
    }
  }
}

void ValidateParametersModified(const StringSet& changed,
                                const std::vector<ParametersDefinition>& definitions,
                                std::string_view file_name) {
  const auto definition = std::ranges::find_if(definitions, [&](const ParametersDefinition& candidate) {
    return candidate.spec.fileName == file_name;
  });
  // Without a definition nothing is known to be immutable, so the change passes.
  if (definition == definitions.end()) return;
  Strings refused;
  for (const std::string& marked : changed) {
    // The mark only says that the value is a list.
    const std::string_view name = TrimPrefix(marked, "@");
    // Gathers every refused name of the file for one error. If "peers" is immutable, "@peers" is
    // refused as "peers".
    if (Contains(definition->spec.immutableParameters, name)) refused.emplace_back(name);
  }
  if (!refused.empty()) throw Error("parameter[{}] is immutable, cannot be modified!", FormatList(refused));
}

}  // namespace quarx::util
