#pragma once

#include <istream>
#include <string>

namespace quarx::util {

// The document that the user names: "-" is `in`, an http or https URL is fetched, and the rest are files.
std::string MultipleSourceComponents(const std::string& name, std::istream& in);

}  // namespace quarx::util
