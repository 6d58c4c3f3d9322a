#pragma once

#include <stdexcept>
#include <string>

namespace zrhost {

// A failure the program explains itself: the message is shown as it is.
class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command line the program cannot run; shown with a pointer to --help.
class UsageError : public HostError {
 public:
  using HostError::HostError;
};

}  // namespace zrhost
