/*
 * Gives SQL statements the current time and the distance between two times, both in whole seconds
 * since 1970, UTC. The time comes from a clock shared by the whole process and guarded by a mutex.
 * AddKernelFunctions must run on a connection before statements that use NOW or datediff are
 * prepared on it.
 */
#include "platform/kernel/KernelClock.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace fbl::kernel {
namespace {

// Held while gClock runs, so a clock function must not call KernelNow or SetKernelClock.
std::mutex gClockMutex;
std::function<int64_t()> gClock;

// 'YYYY-MM-DD HH:MM:SS' (or with a 'T'); false for any other text.
bool ReadTime(const char* text, int64_t& seconds) {
  if (!text) return false;
  std::tm tm{};
  char separator = 0;
  // Six numbers and the separator make seven; a date alone stops at three and is refused, and text
  // after the seconds is not looked at.
  if (std::sscanf(text, "%4d-%2d-%2d%c%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &separator, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec) != 7 ||
      (separator != ' ' && separator != 'T')) {
    return false;
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  seconds = static_cast<int64_t>(timegm(&tm));
  return true;
}

int64_t UnitSeconds(const char* unit) {
  if (!unit) return 0;
  const std::string u = unit;
  if (u == "second") return 1;
  if (u == "minute") return 60;
  if (u == "hour") return 3600;
  if (u == "day") return 86400;
  return 0;
}

void Now(sqlite3_context* context, int, sqlite3_value**) {
  const std::time_t now = static_cast<std::time_t>(KernelNow());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
}

void DateDiff(sqlite3_context* context, int, sqlite3_value** args) {
  const int64_t unit = UnitSeconds(reinterpret_cast<const char*>(sqlite3_value_text(args[2])));
  // A zero unit must stop here, before the division below; a wrong unit is thus an error even for
  // NULL times.
  if (unit == 0) {
    sqlite3_result_error(context, "datediff: the unit must be 'second', 'minute', 'hour' or 'day'", -1);
    return;
  }
  int64_t a = 0, b = 0;
  if (!ReadTime(reinterpret_cast<const char*>(sqlite3_value_text(args[0])), a) ||
      !ReadTime(reinterpret_cast<const char*>(sqlite3_value_text(args[1])), b)) {
    sqlite3_result_null(context);
    return;
  }
  // 270 seconds in minutes give 4, and -270 give -4.
  sqlite3_result_int64(context, (a - b) / unit);  // whole units, cut toward zero
}

}  // namespace

void SetKernelClock(std::function<int64_t()> clock) {
  std::lock_guard<std::mutex> lock(gClockMutex);
  gClock = std::move(clock);
}

int64_t KernelNow() {
  std::lock_guard<std::mutex> lock(gClockMutex);
  return gClock ? gClock() : static_cast<int64_t>(std::time(nullptr));
}

void AddKernelFunctions(sqlite3* db) {
  // Not marked deterministic, since its result changes between calls; datediff depends on its
  // arguments alone.
  sqlite3_create_function_v2(db, "NOW", 0, SQLITE_UTF8, nullptr, Now, nullptr, nullptr, nullptr);
  sqlite3_create_function_v2(db, "datediff", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, DateDiff, nullptr,
                             nullptr, nullptr);
}

}  // namespace fbl::kernel
