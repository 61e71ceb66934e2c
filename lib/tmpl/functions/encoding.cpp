// Encodings and checksums. The decoders give the reason in place of the text when they fail.
#include "lib/base/encoding.h"

#include "lib/tmpl/functions/library.h"

namespace quarx::tmpl {
namespace {

constexpr std::string_view kBase32Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
// Eight digits of 5 bits hold exactly 5 bytes.
constexpr size_t kBase32Group = 8;

std::string DecodeBase64(Text text) {
  try {
    return Base64Decode(text);
  } catch (const Error& error) {
    return error.message();
  }
}

std::string EncodeBase32(Text bytes) {
  std::string out;
  uint32_t pending = 0;
  int bits = 0;
  for (const unsigned char byte : bytes) {
    // Bits already written are never cleared: the mask hides them until they are shifted out at
    // the top. At most 4 unwritten bits remain before a byte is added, so 32 bits are ample.
    pending = pending << 8 | byte;
    for (bits += 8; bits >= 5; bits -= 5) out += kBase32Alphabet[pending >> (bits - 5) & 31];
  }
  // Fills the last digit with zero bits. "f" is 01100110: 01100 gives M, the remaining 110 becomes
  // 11000, which gives Y, and six "=" follow.
  if (bits > 0) out += kBase32Alphabet[pending << (5 - bits) & 31];
  // The outer remainder keeps a full group from getting eight more "=".
  return out.append((kBase32Group - out.size() % kBase32Group) % kBase32Group, '=');
}

std::string DecodeBase32(Text wrapped) {
  const std::string text = ReplaceAll(ReplaceAll(wrapped, "\n", ""), "\r", "");
  const std::string_view digits = TrimRight(text, "=");
  // Positions count from the text without its line breaks.
  size_t fault = digits.find_first_not_of(kBase32Alphabet);
  // With valid digits but an incomplete last group, the fault is where that group starts: 8 for a
  // length of 10.
  if (fault == std::string_view::npos && text.size() % kBase32Group != 0) {
    fault = text.size() - text.size() % kBase32Group;
  }
  if (fault != std::string_view::npos) return fmt::format("illegal base32 data at input byte {}", fault);
  std::string out;
  uint32_t pending = 0;
  int bits = 0;
  for (const char digit : digits) {
    pending = pending << 5 | kBase32Alphabet.find(digit);
    // The cast keeps the low 8 bits. Fewer than 8 bits left at the end are filling and are
    // dropped.
    for (bits += 5; bits >= 8; bits -= 8) out += static_cast<char>(pending >> (bits - 8));
  }
  return out;
}

std::string Adler32(Text bytes) {
  constexpr uint32_t kModulus = 65521;
  uint32_t low = 1;
  uint32_t high = 0;
  for (const unsigned char byte : bytes) {
    // Both sums stay below 65521 and so fit in 16 bits each. "a" (97) makes both 98, and 98 *
    // 65536 + 98 = 6422626; empty input gives 1.
    low = (low + byte) % kModulus;
    high = (high + low) % kModulus;
  }
  return std::to_string(high << 16 | low);
}

template <Hash kHash>
std::string HexDigest(Text bytes) {
  return HexEncode(Digest(kHash, bytes));
}

}  // namespace

void AddEncodingFunctions(Functions& functions) {
  functions.Add("b64enc", Base64Encode);
  functions.Add("b64dec", DecodeBase64);
  functions.Add("b32enc", EncodeBase32);
  functions.Add("b32dec", DecodeBase32);
  functions.Add("sha1sum", HexDigest<Hash::kSha1>);
  functions.Add("sha256sum", HexDigest<Hash::kSha256>);
  functions.Add("sha512sum", HexDigest<Hash::kSha512>);
  functions.Add("adler32sum", Adler32);
}

}  // namespace quarx::tmpl
