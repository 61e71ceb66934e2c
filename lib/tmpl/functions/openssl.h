// Ownership of OpenSSL's objects, and its failures as Errors.
#pragma once

#include <memory>
#include <string_view>

#include "lib/base/error.h"

namespace quarx::tmpl {

template <auto kFree>
struct FreeWith {
  void operator()(auto* object) const { kFree(object); }
};

template <class T, auto kFree>
using Owned = std::unique_ptr<T, FreeWith<kFree>>;

// For calls that give a positive number, or a pointer, on success.
inline void Require(bool succeeded, std::string_view action) {
  if (!succeeded) throw Error("error {}", action);
}

inline const unsigned char* BytesOf(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}
inline unsigned char* WritableBytesOf(std::string& text) {
  return reinterpret_cast<unsigned char*>(text.data());
}

}  // namespace quarx::tmpl
