// The readers of the formats whose keys may be written more than once. The parameters of such a file hold
// only the last value of each key; these give every value, in the order of the text.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/strings.h"
#include "lib/data/value.h"

namespace quarx::configuration::formats {

// By "section.key".
Map<Strings> ReadIniValues(std::string_view text);

// By the key as written.
Map<Strings> ReadPropertiesValues(std::string_view text);

// By the name folded to lower case.
Map<Strings> ReadDotenvValues(std::string_view text);

// Each value given to a key, with the names that lead to it as written, in the order of the text. A map is
// given by its members.
using Assignments = std::vector<std::pair<Strings, Value>>;
Assignments ReadJsonAssignments(std::string_view text);
Assignments ReadHclAssignments(std::string_view text);
// Of each attribute that an XML element repeats, the values that the parameters do not hold: all but the
// last. An element that is one of several of its name, which the parameters hold as a list, is named by its
// index.
Assignments ReadXmlOverriddenAttributes(std::string_view text);
// One for each document that is not blank.
std::vector<Assignments> ReadYamlAssignments(std::string_view text);

}  // namespace quarx::configuration::formats
