/*
 * Turns bytes into Base64 or hex and back from Base64, computes digests through OpenSSL, and draws
 * random values. All the randomness starts in RandomBytes: RandomBelow reduces 16 of its bytes to
 * a range, RandomText picks characters with that, and RandomUuid joins pieces of both kinds.
 */
#include "lib/base/encoding.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <openssl/evp.h>
#include <unistd.h>

#include "lib/base/error.h"

namespace quarx {
namespace {

constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size() / 3 * 4 + 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t size = std::min<size_t>(3, bytes.size() - at);
    uint32_t group = 0;
    // The bytes fill a 24-bit group from the top, and size bytes need size + 1 symbols. "M" gives
    // 0x4D0000, whose first two groups of six bits are 19 and 16, so the text is "TQ==".
    for (size_t i = 0; i < size; ++i) group |= static_cast<unsigned char>(bytes[at + i]) << (16 - 8 * i);
    for (size_t i = 0; i < 4; ++i) text += i <= size ? kBase64[(group >> (18 - 6 * i)) & 63] : '=';
  }
  return text;
}

std::string Base64Decode(std::string_view text) {
  const auto illegal = [](size_t at) { return Error("illegal base64 data at input byte {}", at); };
  std::string bytes;
  uint32_t group = 0;
  size_t symbols = 0, padding = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' || text[at] == '\r') continue;
    const size_t place = symbols++ % 4;
    // In the first two places "=" falls through to the lookup, which does not find it and throws.
    if (text[at] == '=' && place >= 2) {
      ++padding;
      continue;
    }
    const size_t digit = kBase64.find(text[at]);
    if (digit == std::string_view::npos || padding > 0) throw illegal(at);
    group = group << 6 | digit;
    // The second symbol brings the bits to 12, so a shift by 4 leaves the first byte; the next
    // shifts are 2 and 0. Bits of earlier bytes stay above, and the cast drops them.
    if (place > 0) bytes += static_cast<char>(group >> (6 - 2 * place));
  }
  if (symbols % 4 != 0) throw illegal(text.size() - symbols % 4);
  return bytes;
}

std::string HexEncode(std::string_view bytes) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string text;
  for (const unsigned char byte : bytes) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

std::string Digest(Hash hash, std::string_view bytes) {
  const EVP_MD* method = hash == Hash::kSha1     ? EVP_sha1()
                         : hash == Hash::kSha256 ? EVP_sha256()
                                                 : EVP_sha512();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, method, nullptr) != 1) {
    throw Error("cannot compute a digest");
  }
  // Built from a range because a digest is raw bytes and may hold zeros.
  return {digest, digest + size};
}

std::string RandomBytes(size_t count) {
  // getentropy fails when it is asked for more than this at once.
  constexpr size_t kMostPerCall = 256;
  std::string bytes(count, '\0');
  for (size_t at = 0; at < count; at += kMostPerCall) {
    if (getentropy(&bytes[at], std::min(kMostPerCall, count - at)) != 0) {
      throw SystemError("getentropy", errno);
    }
  }
  return bytes;
}

size_t RandomBelow(size_t bound) {
  // With twice the bits of the bound, the remainder's bias is too small to observe.
  unsigned __int128 number = 0;
  std::memcpy(&number, RandomBytes(sizeof number).data(), sizeof number);
  // The bound must not be zero, so RandomText needs an alphabet with at least one character.
  return number % bound;
}

std::string RandomText(size_t length, std::string_view alphabet) {
  std::string text(length, '\0');
  for (char& c : text) c = alphabet[RandomBelow(alphabet.size())];
  return text;
}

std::string RandomUuid() {
  // A byte gives two digits, so the text is cut to the length, which may be odd.
  const auto hex = [](size_t length) { return HexEncode(RandomBytes(length)).substr(0, length); };
  // The fixed 4 is the UUID version, and the digit from "89ab" carries the variant bits.
  return fmt::format("{}-{}-4{}-{}{}-{}", hex(8), hex(4), hex(3), RandomText(1, "89ab"), hex(3), hex(12));
}

}  // namespace quarx
