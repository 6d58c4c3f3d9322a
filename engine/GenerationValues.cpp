// The clock of a generation, and regenerating in the fixed environment.
#include "engine/MainQuery.h"
#include "engine/Report.h"
#include "engine/ReportCall.h"
#include "platform/shared/DateTime.h"
#include "platform/shared/DateValue.h"

namespace {

using Value = fbl::smart_ptr<fbl::I_Value>;

// The fixed environment's clock: output that does not depend on when it was made.
constexpr fbl::DateParts kFixedDate{2000, 1, 1};
constexpr fbl::TimeParts kFixedDateTime{12, 1, 2, 3};
constexpr fbl::TimeParts kFixedTime{12, 30, 1, 2};

template <class Encoded>
Value MakeValue(int64_t encoding) {
  Value value(new Encoded);
  value->put_LLong(encoding);
  return value;
}

// Taken once per generation, under the engine lock, on the root report.
template <class Encoded>
Value Cached(ZReport& report, Value ZRootGenerationState::*slot, int64_t (*now)(bool fixed)) {
  // The value lives on the top report, so a nested report asking for the time gets the same one. A
  // null slot means it has not been taken yet.
  ZReport& root = *report.get_Root();
  Value& cached = root.RootGen().*slot;
  if (!cached) {
    StGlobalEngineLock lock;
    cached = MakeValue<Encoded>(now(root.fixedEnvironment));
  }
  return cached;
}

int64_t DateNow(bool fixed) { return fixed ? fbl::EncodeDate(kFixedDate) : fbl::GetCurrentDate(); }

int64_t DateTimeNow(bool fixed) {
  if (!fixed) return static_cast<int64_t>(fbl::GetCurrentDateTime());
  return static_cast<int64_t>(fbl::EncodeDateTime(fbl::EncodeDate(kFixedDate), fbl::EncodeTime(kFixedDateTime)));
}

int64_t TimeNow(bool fixed) {
  return fixed ? fbl::EncodeTime(kFixedTime) : fbl::TimeOf(fbl::GetCurrentDateTime());
}

}  // namespace

fbl::smart_ptr<fbl::I_Value> ZReport::get_GenerationDate() {
  return Cached<fbl::Value_date>(*this, &ZRootGenerationState::date, &DateNow);
}

fbl::smart_ptr<fbl::I_Value> ZReport::get_GenerationDateTime() {
  return Cached<fbl::Value_datetime>(*this, &ZRootGenerationState::dateTime, &DateTimeNow);
}

fbl::smart_ptr<fbl::I_Value> ZReport::get_GenerationTime() {
  return Cached<fbl::Value_time>(*this, &ZRootGenerationState::time, &TimeNow);
}

// Runs the whole report again with the clock pinned and returns fixedText, which starts as the
// database name and a null character when there is a data source.
std::wstring ZReport::RegenerateFixed() {
  const StReportCall call(CallLock());
  dirty = true;
  ForgetLocaleName();
  fixedEnvironment = true;
  // Cached returns a filled slot without looking at fixedEnvironment, so values from an earlier
  // run must go first, or real clock times would show up here.
  RootGen().date = nullptr;
  RootGen().dateTime = nullptr;
  RootGen().time = nullptr;
  RootGen().fixedText.clear();
  if (query.dataSource) {
    RootGen().fixedText = query.dataSource->get_DatabaseName();
    RootGen().fixedText += L'\0';
    // The old cursor is dropped and the query marked as up to date before it is built. If building
    // throws, the catch marks it dirty again, so the flag does not claim a query that was never
    // finished.
    query.cursor = nullptr;
    query.dirty = false;
    try {
      BuildMainQuery(*this, nullptr, nullptr);
    } catch (...) {
      query.dirty = true;
      throw;
    }
  }
  PreprocessAllPages(0);
  // The text is moved out, which leaves the root's copy empty for the next call.
  return std::exchange(RootGen().fixedText, std::wstring());
}
