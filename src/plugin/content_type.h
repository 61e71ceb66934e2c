#pragma once

#include <string_view>

namespace quarx::plugin {

inline constexpr std::string_view kZipType = "application/zip";
inline constexpr std::string_view kGzipType = "application/x-gzip";

// The media type that the first bytes suggest, as browsers sniff it. It knows archives, documents and the
// common images; anything else is plain text or an octet stream.
std::string_view DetectMIMEType(std::string_view bytes);

}  // namespace quarx::plugin
