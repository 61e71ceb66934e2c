#pragma once

#include <string>
#include <string_view>

namespace quarx::archive {

// Whether the bytes begin as a gzip stream does.
bool IsGzip(std::string_view bytes);

// Compresses as tightly as it can.
std::string Gzip(std::string_view bytes);

// Throws on a damaged or truncated stream, and on one that holds more than `limit` bytes.
std::string Gunzip(std::string_view bytes, size_t limit);

}  // namespace quarx::archive
