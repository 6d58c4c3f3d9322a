#pragma once

#include <string>

namespace zrhost {

// While one lives, a run ended by SIGINT, SIGTERM, SIGHUP or SIGXFSZ first removes the file at
// `path` (a temporary output), then dies of the signal as it would have. One at a time; a
// signal the program was started with ignored stays ignored.
class RemoveOnSignal {
 public:
  explicit RemoveOnSignal(const std::string& path);
  ~RemoveOnSignal();
  RemoveOnSignal(const RemoveOnSignal&) = delete;
  RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;
};

}  // namespace zrhost
