// Random texts, password hashes and encryption.
#include <crypt.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "lib/base/encoding.h"
#include "lib/base/utf8.h"
#include "lib/tmpl/functions/library.h"
#include "lib/tmpl/functions/openssl.h"
#include "lib/tmpl/limits.h"

namespace quarx::tmpl {
namespace {

// Also the length of the initialization vector, which EncryptAes puts in front of the encrypted
// bytes.
constexpr size_t kAesBlock = 16;
constexpr size_t kAesKey = 32;

// A random text of the printable ASCII characters that `kAllowed` accepts.
template <bool (*kAllowed)(char)>
std::string RandomOf(int64_t length) {
  if (length <= 0) return "";
  CheckTextSize(length);
  std::string alphabet;
  // The range is the 95 printable ASCII characters, space included. '~' is 126, so the last
  // increment still fits in a signed char.
  for (char c = ' '; c <= '~'; ++c) {
    if (kAllowed(c)) alphabet += c;
  }
  return RandomText(length, alphabet);
}

constexpr bool IsAnything(char /*c*/) { return true; }

std::string RandomBase64(int64_t count) {
  // The limit applies to the raw bytes; the Base64 text is about a third longer.
  CheckTextSize(count);
  return Base64Encode(RandomBytes(count));
}

std::string Shuffle(Text text) {
  std::u32string runes = ToRunes(text);
  // Swaps each place, from the last down, with a random one at or before it. Working on runes
  // instead of bytes keeps multi-byte characters whole.
  for (size_t left = runes.size(); left > 1; --left) std::swap(runes[left - 1], runes[RandomBelow(left)]);
  return FromRunes(runes);
}

std::string Bcrypt(Text password) {
  constexpr size_t kMaxPassword = 72;
  constexpr int kCost = 10;
  constexpr int kSaltSize = 16;
  // The limit counts bytes, not characters. The message is returned as the result, not thrown.
  if (password.size() > kMaxPassword) {
    return "failed to encrypt string with bcrypt: bcrypt: password length exceeds 72 bytes";
  }
  // crypt_rn reads a C string and would ignore everything after a zero byte.
  if (password.find('\0') != std::string::npos) throw Error("a password cannot hold a zero byte");
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  Require(crypt_gensalt_rn("$2a$", kCost, RandomBytes(kSaltSize).data(), kSaltSize, setting,
                           sizeof setting) != nullptr,
          "making a salt");
  // crypt_data is large, so it lives on the heap. The hash points into it and is copied into the
  // returned string before the state is freed.
  const auto state = std::make_unique<crypt_data>();
  const char* hash = crypt_rn(password.c_str(), setting, state.get(), sizeof *state);
  Require(hash != nullptr, "hashing a password");
  return hash;
}

std::string Htpasswd(Text user, Text password) {
  // The colon separates the name from the hash, so a name that contains one would make the entry
  // ambiguous.
  return Contains(user, ":") ? "invalid username: " + user : user + ":" + Bcrypt(password);
}

// The values are passed on to EVP_CipherInit, where 1 encrypts and 0 decrypts.
enum class Direction { kDecrypt = 0, kEncrypt = 1 };

// AES-256 in CBC mode. The key is the password, cut or filled up with zeros.
std::string Aes(Direction direction, std::string key, std::string_view vector, std::string_view input) {
  // OpenSSL reads 32 bytes from the pointer whatever the length of the password, so the key must
  // have exactly that size.
  key.resize(kAesKey);
  const Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> context(EVP_CIPHER_CTX_new());
  // Padding can add up to a whole block, so 16 bytes of input become 32 when encrypted.
  std::string out(input.size() + kAesBlock, '\0');
  int size = 0;
  int last = 0;
  Require(EVP_CipherInit(context.get(), EVP_aes_256_cbc(), BytesOf(key), BytesOf(vector),
                         static_cast<int>(direction)) > 0 &&
              EVP_CipherUpdate(context.get(), WritableBytesOf(out), &size, BytesOf(input),
                               static_cast<int>(input.size())) > 0 &&
              EVP_CipherFinal(context.get(), WritableBytesOf(out) + size, &last) > 0,
          direction == Direction::kEncrypt ? "encrypting" : "decrypting");
  // The buffer is usually longer than what was written. For 5 bytes encrypted it holds 21, the
  // update writes 0 and the final call 16, so 16 are kept.
  return out.substr(0, size + last);
}

std::string EncryptAes(Text password, Text plain) {
  if (plain.empty()) return "";
  // A new vector for each call makes the same text encrypt differently every time. It goes in
  // front of the result because DecryptAes needs it: a 5-byte text gives 16 + 16 bytes before
  // Base64.
  const std::string vector = RandomBytes(kAesBlock);
  return Base64Encode(vector + Aes(Direction::kEncrypt, password, vector, plain));
}

std::string DecryptAes(Text password, Text encoded) {
  if (encoded.empty()) return "";
  const std::string sealed = Base64Decode(encoded);
  // There must be something after the vector. The check also keeps the substr calls below within
  // the text.
  Require(sealed.size() > kAesBlock, "decrypting");
  return Aes(Direction::kDecrypt, password, sealed.substr(0, kAesBlock), sealed.substr(kAesBlock));
}

// The shapes of the Master Password algorithm: each letter stands for a class of characters.
Strings PasswordShapes(std::string_view type) {
  // The seed picks a shape by its position, so reordering, adding or removing one changes the
  // passwords derived for that type. The same holds for the characters in PasswordCharacters.
  static constexpr std::pair<std::string_view, std::string_view> kShapes[] = {
      {"maximum", "anoxxxxxxxxxxxxxxxxx axxxxxxxxxxxxxxxxxno"},
      {"long", R"(CvcvnoCvcvCvcv CvcvCvcvnoCvcv CvcvCvcvCvcvno CvccnoCvcvCvcv CvccCvcvnoCvcv CvccCvcvCvcvno
                  CvcvnoCvccCvcv CvcvCvccnoCvcv CvcvCvccCvcvno CvcvnoCvcvCvcc CvcvCvcvnoCvcc CvcvCvcvCvccno
                  CvccnoCvccCvcv CvccCvccnoCvcv CvccCvccCvcvno CvcvnoCvccCvcc CvcvCvccnoCvcc CvcvCvccCvccno
                  CvccnoCvcvCvcc CvccCvcvnoCvcc CvccCvcvCvccno)"},
      {"medium", "CvcnoCvc CvcCvcno"},
      {"short", "Cvcn"},
      {"basic", "aaanaaan aannaaan aaannaaa"},
      {"pin", "nnnn"},
  };
  for (const auto& [name, shapes] : kShapes) {
    if (name == type) return SplitWords(shapes);
  }
  return {};
}

std::string_view PasswordCharacters(char letter) {
  switch (letter) {
    case 'C': return "BCDFGHJKLMNPQRSTVWXYZ";
    case 'v': return "aeiou";
    case 'c': return "bcdfghjklmnpqrstvwxyz";
    case 'a': return "AEIOUaeiouBCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz";
    case 'n': return "0123456789";
    case 'o': return "@&%?,=[]_:-+*$#!'^~;()/.";
    // The 'x' of the shapes ends up here, as would any letter without a case.
    default: return "AEIOUaeiouBCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyz0123456789!@#$%^&*()";
  }
}

// Keeps the low 32 bits, highest byte first: 258 becomes the bytes 0, 0, 1, 2.
std::string BigEndian32(uint64_t number) {
  return {static_cast<char>(number >> 24), static_cast<char>(number >> 16), static_cast<char>(number >> 8),
          static_cast<char>(number)};
}

std::string DerivePassword(int64_t counter, Text type, Text password, Text user, Text site) {
  constexpr uint64_t kCost = 32768;
  constexpr uint64_t kBlockSize = 8;
  constexpr uint64_t kLanes = 2;
  // scrypt needs 128 * 32768 * 8 bytes, which is 32 MiB, and a little more for its lanes, so a
  // limit of exactly 32 MiB would make it fail.
  constexpr uint64_t kMaxMemory = 64 << 20;
  const Strings shapes = PasswordShapes(type);
  if (shapes.empty()) return "cannot find password template " + type;

  // The length in front is counted in bytes. The user name goes into the salt of the slow scrypt
  // step, while site and counter enter only through the HMAC.
  const auto scoped = [](Text name) { return "com.lyndir.masterpassword" + BigEndian32(name.size()) + name; };
  const std::string salt = scoped(user);
  const std::string message = scoped(site) + BigEndian32(counter);
  unsigned char key[64];
  unsigned char seed[EVP_MAX_MD_SIZE];
  Require(EVP_PBE_scrypt(password.data(), password.size(), BytesOf(salt), salt.size(), kCost, kBlockSize,
                         kLanes, kMaxMemory, key, sizeof key) > 0 &&
              HMAC(EVP_sha256(), key, sizeof key, BytesOf(message), message.size(), seed, nullptr) != nullptr,
          "deriving a password");

  std::string derived;
  // Byte 0 of the seed picks the shape and byte i + 1 the character for letter i. For "pin", a
  // second byte of 27 gives 27 % 10 = 7, so "7". SHA-256 fills 32 bytes, so a shape may have at
  // most 31 letters.
  for (const char letter : shapes[seed[0] % shapes.size()]) {
    const std::string_view characters = PasswordCharacters(letter);
    derived += characters[seed[derived.size() + 1] % characters.size()];
  }
  return derived;
}

}  // namespace

void AddSecretFunctions(Functions& functions) {
  functions.Add("randAlphaNum", RandomOf<IsAlnum>);
  functions.Add("randAlpha", RandomOf<IsAlpha>);
  functions.Add("randNumeric", RandomOf<IsDigit>);
  functions.Add("randAscii", RandomOf<IsAnything>);
  functions.Add("randBytes", RandomBase64);
  functions.Add("uuidv4", RandomUuid);
  functions.Add("shuffle", Shuffle);
  functions.Add("bcrypt", Bcrypt);
  functions.Add("htpasswd", Htpasswd);
  functions.Add("encryptAES", EncryptAes);
  functions.Add("decryptAES", DecryptAes);
  // Uses no random bytes, unlike bcrypt, so the same five arguments give the same password again.
  functions.Add("derivePassword", DerivePassword);
}

}  // namespace quarx::tmpl
