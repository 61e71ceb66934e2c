// Opening a shared library when it is first needed. Linking libcurl and libarchive instead would have every
// run load some forty libraries, which takes several times as long as showing the help.
//
//   struct Zlib {
//     SharedLibrary library{"libz.so.1"};
//     LIBRARY_FUNCTION(crc32);
//   };
#pragma once

// Declares a member of the function's name and type, in a struct whose first member is `library`.
// NOLINTBEGIN(bugprone-macro-parentheses): the argument is a name that is being declared.
#define LIBRARY_FUNCTION(name) \
  decltype(&::name) name = reinterpret_cast<decltype(&::name)>(library.Find(#name))
// NOLINTEND(bugprone-macro-parentheses)

namespace quarx {

// The library stays open until the program ends.
class SharedLibrary {
 public:
  // Throws when the system has no such library.
  explicit SharedLibrary(const char* soname);

  // Throws unless the library, or one that it needs, has the symbol.
  void* Find(const char* symbol) const;

 private:
  void* handle_;
};

}  // namespace quarx
