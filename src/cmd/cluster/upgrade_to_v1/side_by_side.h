#pragma once

#include <string>
#include <string_view>

namespace quarx::cmd::cluster::upgrade_to_v1 {

// Two texts in boxes beside each other. With colour on, the characters that only the left one has are red,
// and those that only the right one has green.
std::string SideBySide(std::string_view before, std::string_view after);

}  // namespace quarx::cmd::cluster::upgrade_to_v1
