#include "lib/base/shared_library.h"

#include <dlfcn.h>

#include "lib/base/error.h"

namespace quarx {

SharedLibrary::SharedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_LAZY)) {
  if (handle_ == nullptr) throw Error("cannot load a library: {}", dlerror());
}

void* SharedLibrary::Find(const char* symbol) const {
  void* address = dlsym(handle_, symbol);
  if (address == nullptr) throw Error("cannot load a library: {}", dlerror());
  return address;
}

}  // namespace quarx
