#include "platform/lazy/LazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace fbl {

void* LazyLibrary::Handle() {
  std::call_once(mOpened, [this] {
    // RTLD_GLOBAL as when linked: a library's own plugins (ODBC drivers) may look for its
    // functions in the program.
    mHandle = dlopen(mSoname, RTLD_NOW | RTLD_GLOBAL);
    if (!mHandle) {
      const char* why = dlerror();
      mError = why ? why : mSoname;
    }
  });
  return mHandle;
}

std::string LazyLibrary::Error() {
  Handle();
  return mError;
}

void* LazyLibrary::Function(const char* name) {
  void* handle = Handle();
  void* found = handle ? dlsym(handle, name) : nullptr;
  if (!found) {
    // Only a caller that skipped Available, or a library of another version, gets here.
    const std::string why = handle ? std::string(mSoname) + " has no function " + name : mError;
    std::fprintf(stderr, "zreport: %s\n", why.c_str());
    std::abort();
  }
  return found;
}

}  // namespace fbl
