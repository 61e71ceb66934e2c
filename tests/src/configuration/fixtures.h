#pragma once

#include "src/configuration/descriptions.h"
#include "tests/src/apis/from_yaml.h"
#include "tests/support/matchers.h"

namespace quarx::configuration {

// my.cnf, whose parameters are in [mysqld], app.yaml, and notes.txt, which has no format.
inline ConfigDescriptions Descriptions() {
  return {{.name = "notes.txt", .templateName = "misc"},
          {"my.cnf", "mysql", FileFormatConfig{parameters::v1alpha1::IniConfig{"mysqld"}, "ini"}},
          {"app.yaml", "app", FileFormatConfig{.format = "yaml"}}};
}

inline ParametersDefinition Definition(std::string_view spec) {
  return FromYaml<ParametersDefinition>("{metadata: {name: rules}, spec: {" + std::string(spec) + "}}");
}

}  // namespace quarx::configuration
