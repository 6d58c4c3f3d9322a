#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace zrtest {

// Sets an environment variable of this process while it lives, then puts back what was there.
class EnvironmentScope {
 public:
  EnvironmentScope(const char* name, const std::string& value) : mName(name) {
    if (const char* before = std::getenv(name)) mBefore = before;
    setenv(name, value.c_str(), 1);
  }
  // Unsets it while it lives.
  EnvironmentScope(const char* name, std::nullopt_t) : mName(name) {
    if (const char* before = std::getenv(name)) mBefore = before;
    unsetenv(name);
  }
  ~EnvironmentScope() {
    if (mBefore) {
      setenv(mName, mBefore->c_str(), 1);
    } else {
      unsetenv(mName);
    }
  }
  EnvironmentScope(const EnvironmentScope&) = delete;
  EnvironmentScope& operator=(const EnvironmentScope&) = delete;

 private:
  const char* mName;
  std::optional<std::string> mBefore;
};

}  // namespace zrtest
