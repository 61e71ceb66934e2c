#include "lib/base/indent.h"

#include <algorithm>

namespace quarx {

std::string PrependSpaces(std::string_view text, int count) {
  std::string indented;
  for (const char c : text) {
    if (indented.empty() || indented.back() == '\n') indented.append(std::max(count, 0), ' ');
    indented += c;
  }
  return indented;
}

}  // namespace quarx
