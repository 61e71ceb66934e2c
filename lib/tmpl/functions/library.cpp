/*
 * Adds the functions of all common topics to one table and throws the error for deliberate
 * failures.
 */
#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {

// AddLanguageFunctions is not in the list, so a caller who also needs `index` or `printf` has to
// call it separately. A new topic must be named here to be included.
void AddCommonFunctions(Functions& functions) {
  for (const auto add :
       {AddCaseFunctions, AddCertificateFunctions, AddDateFunctions, AddDecimalFunctions, AddDictFunctions,
        AddDocumentFunctions, AddEncodingFunctions, AddListFunctions, AddLogicFunctions, AddMathFunctions,
        AddPathFunctions, AddRegexFunctions, AddSecretFunctions, AddTextFunctions, AddTomlFunctions,
        AddUrlFunctions, AddVersionFunctions}) {
    add(functions);
  }
}

// The attached Raised lets a handler tell a deliberate stop from other Errors.
void Raise(const std::string& message) { throw Error(message).With(Raised{message}); }

}  // namespace quarx::tmpl
