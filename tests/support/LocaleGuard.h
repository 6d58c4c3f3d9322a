#pragma once

#include <locale.h>

#include <gtest/gtest.h>

namespace zrtest {

// Switches the calling thread's numeric locale for the guard's life; the process locale is
// never touched.
class LocaleGuard {
 public:
  explicit LocaleGuard(const char* name) {
    mLocale = newlocale(LC_NUMERIC_MASK, name, duplocale(LC_GLOBAL_LOCALE));
    if (mLocale) mPrevious = uselocale(mLocale);
  }
  ~LocaleGuard() {
    if (!mLocale) return;
    uselocale(mPrevious);
    freelocale(mLocale);
  }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;
  bool ok() const { return mLocale != nullptr; }

 private:
  locale_t mLocale = nullptr;
  locale_t mPrevious = nullptr;
};

// The German locale writes and reads ',' as decimal point; the set-up script generates it.
constexpr const char* kCommaLocale = "de_DE.UTF-8";

}  // namespace zrtest

#define ZR_WITH_LOCALE(guard, name)                                              \
  zrtest::LocaleGuard guard(name);                                               \
  ASSERT_TRUE(guard.ok()) << "locale " << name << " missing: run scripts/install-deps"
