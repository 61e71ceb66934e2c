// Bytes as text, digests and randomness.
#pragma once

#include <string>
#include <string_view>

namespace quarx {

std::string Base64Encode(std::string_view bytes);
// The padded standard alphabet; line breaks are skipped. Throws on anything else.
std::string Base64Decode(std::string_view text);

// In lower case.
std::string HexEncode(std::string_view bytes);

enum class Hash { kSha1, kSha256, kSha512 };

std::string Digest(Hash hash, std::string_view bytes);
inline std::string Sha256Hex(std::string_view bytes) { return HexEncode(Digest(Hash::kSha256, bytes)); }

// From the system's secure source.
std::string RandomBytes(size_t count);
size_t RandomBelow(size_t bound);
std::string RandomText(size_t length, std::string_view alphabet);
std::string RandomUuid();

}  // namespace quarx
