#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace fbl {

// A client library (a database driver, the printing system, the URL fetcher, the TIFF
// writer) opened when a report first uses it instead of when the program starts: each such
// library brings a dozen more (TLS, Kerberos, LDAP), and loading them all costs every run
// more than a small report takes. Available says whether it could be opened; callers check it
// where the feature begins, so that a missing library is an error the user reads, not a
// failure to start.
class LazyLibrary {
 public:
  // soname: the name the linker would have recorded, such as "libpq.so.5".
  explicit constexpr LazyLibrary(const char* soname) : mSoname(soname) {}
  LazyLibrary(const LazyLibrary&) = delete;
  LazyLibrary& operator=(const LazyLibrary&) = delete;

  bool Available() { return Handle() != nullptr; }
  const char* Soname() const { return mSoname; }
  // Why the library could not be opened (empty when it could).
  std::string Error();
  // The library's function of that name; a library without it (another version than the one
  // built against) ends the program with a message, as the dynamic loader would have done at
  // start.
  void* Function(const char* name);

 private:
  void* Handle();

  const char* mSoname;
  std::once_flag mOpened;
  void* mHandle = nullptr;
  std::string mError;
};

// A function of a lazy library, found on first use and kept.
template <class Pointer>
class LazyPointer {
 public:
  constexpr LazyPointer(LazyLibrary& library, const char* name) : mLibrary(library), mName(name) {}

 protected:
  Pointer Get() const {
    Pointer found = mFound.load(std::memory_order_acquire);
    if (!found) {
      found = reinterpret_cast<Pointer>(mLibrary.Function(mName));
      mFound.store(found, std::memory_order_release);
    }
    return found;
  }

 private:
  LazyLibrary& mLibrary;
  const char* mName;
  mutable std::atomic<Pointer> mFound{nullptr};
};

template <class Signature>
class LazyFunction;

// One function of a lazy library, called like the function itself. Declared in the namespace
// of the code that calls the library under the function's own name, it is what that code's
// calls find before the global one.
template <class R, class... A>
class LazyFunction<R(A...)> : LazyPointer<R (*)(A...)> {
 public:
  using LazyPointer<R (*)(A...)>::LazyPointer;
  R operator()(A... args) const { return this->Get()(args...); }
};

// A function with a variable argument list (curl_easy_setopt): the extra arguments pass on
// as they are.
template <class R, class... A>
class LazyFunction<R(A..., ...)> : LazyPointer<R (*)(A..., ...)> {
 public:
  using LazyPointer<R (*)(A..., ...)>::LazyPointer;
  template <class... Extra>
  R operator()(A... args, Extra... extra) const {
    return this->Get()(args..., extra...);
  }
};

}  // namespace fbl

// Declares, in the enclosing namespace, the lazy form of the library function `name`.
#define ZR_LAZY_FUNCTION(library, name) inline const ::fbl::LazyFunction<decltype(::name)> name{library, #name}
