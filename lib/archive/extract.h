// Unpacks archives into a folder that the caller has just made. No link is ever created, so nothing can be
// written outside it. A failure leaves the entries before it in place.
#pragma once

#include <string>
#include <string_view>

namespace quarx::archive {

inline constexpr size_t kMaxExtractedSize = size_t{2} << 30;

// Refuses a name that holds ".." anywhere, or begins with a slash or a backslash.
void CheckEntryName(std::string_view name);

// Anything but files and folders is an error.
void ExtractTarGz(std::string_view bytes, const std::string& folder, size_t limit = kMaxExtractedSize);

// A symbolic link becomes a file that holds the link's target.
void ExtractZip(std::string_view bytes, const std::string& folder, size_t limit = kMaxExtractedSize);

}  // namespace quarx::archive
