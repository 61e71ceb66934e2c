// The functions of templates, by topic. The names that begin with "must" differ from their plain twins only
// in how Go code sees a failure, so here both name one function.
#pragma once

#include "lib/tmpl/function.h"

namespace quarx::tmpl {

// and, index, printf, ...: what the language itself has.
void AddLanguageFunctions(Functions& functions);

// All the topics below. None of them reads the environment, the user's files or the network.
void AddCommonFunctions(Functions& functions);

void AddCaseFunctions(Functions& functions);
void AddCertificateFunctions(Functions& functions);
void AddDateFunctions(Functions& functions);
void AddDecimalFunctions(Functions& functions);
void AddDictFunctions(Functions& functions);
void AddDocumentFunctions(Functions& functions);
void AddEncodingFunctions(Functions& functions);
void AddListFunctions(Functions& functions);
void AddLogicFunctions(Functions& functions);
void AddMathFunctions(Functions& functions);
void AddPathFunctions(Functions& functions);
void AddRegexFunctions(Functions& functions);
void AddSecretFunctions(Functions& functions);
void AddTextFunctions(Functions& functions);
void AddTomlFunctions(Functions& functions);
void AddUrlFunctions(Functions& functions);
void AddVersionFunctions(Functions& functions);

// The kind of the error with which a template gives up on purpose, as `fail` does.
struct Raised {
  std::string message;
};

[[noreturn]] void Raise(const std::string& message);

// What `toYaml` gives: YAML without its last line feed.
std::string ToYamlText(const Datum& datum);

}  // namespace quarx::tmpl
