// Amounts of data as people write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quarx {

// "1,024", "1.5 GB" or "1.5Gi", with the unit in any case. Drops a fraction of a byte. Throws on anything
// else, and on overflow.
uint64_t ParseByteSize(std::string_view text);

// In steps of 1000, with at least two digits: "999 B", "1.5 MB", "83 MB".
std::string FormatByteSize(uint64_t bytes);

}  // namespace quarx
