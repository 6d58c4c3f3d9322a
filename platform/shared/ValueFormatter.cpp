/*
 * Formats numbers, dates and times as display text by a pattern and a locale's symbols. The
 * constructor settles one pattern for each sort of value, either the caller's or the kind's
 * default, so a formatter can take any of them later. Each operation then checks its input,
 * decodes it if it is a date or time, and hands it to the shared pattern code; whatever cannot be
 * formatted comes back as null.
 */
#include "platform/shared/ValueFormatter.h"

#include <optional>
#include <string>

#include "platform/shared/DatePattern.h"
#include "platform/shared/DateTime.h"
#include "platform/shared/LocaleSymbols.h"
#include "platform/shared/NumberPattern.h"

namespace fbl {

namespace {

const wchar_t* DefaultNumberPattern(EFormat kind) {
  switch (kind) {
    case kFormatCurrency: return L"#,##0.00 \u00A4";
    case kFormatPercent: return L"#,##0%";
    case kFormatScientific: return L"0.###E0";
    default: return L"#,##0.###";
  }
}

const wchar_t* DefaultDatePattern(EFormat kind) {
  switch (kind) {
    case kFormatFullDate: return L"EEEE, d MMMM yyyy";
    case kFormatLongDate: return L"d MMMM yyyy";
    case kFormatMediumDate: return L"d MMM yyyy";
    case kFormatShortDate: return L"dd.MM.yyyy";
    default: return L"yyyy-MM-dd";
  }
}

constexpr const wchar_t* kTimePattern = L"HH:mm:ss";

// Carries "no text" from the pattern code over to the null pointer that callers test for.
std::unique_ptr<String> Text(std::optional<std::wstring> text) {
  return text ? std::make_unique<String>(std::move(*text)) : nullptr;
}

class LocalValueFormater final : public Unknown_imp<I_ValueFormater> {
 public:
  LocalValueFormater(const std::wstring& pattern, EFormat kind, const LocaleSymbols& symbols) : mSymbols(symbols) {
    const bool given = !pattern.empty();
    // Stays empty when the pattern cannot serve for numbers; the number operations test it before
    // they dereference it.
    mNumber = ParseNumberPattern(given ? pattern : DefaultNumberPattern(kind), symbols);
    const std::wstring date = DefaultDatePattern(kind);
    mDatePattern = given ? pattern : date;
    mTimePattern = given ? pattern : kTimePattern;
    // Chooses in the order given pattern, time kind, date plus time. Kind 12 without a pattern
    // gives "dd.MM.yyyy HH:mm:ss"; kind 13 gives "HH:mm:ss" with no date.
    mDateTimePattern = given ? pattern : kind == kFormatTime ? kTimePattern : date + L" " + kTimePattern;
  }

  void* QueryInterface(uint32_t) const override { return nullptr; }

  std::unique_ptr<String> FormatLLong(const int64_t* value) const override {
    if (!value || !mNumber) return nullptr;
    return std::make_unique<String>(FormatNumber(*mNumber, mSymbols, *value));
  }

  std::unique_ptr<String> FormatDouble(const double* value) const override {
    if (!value || !mNumber) return nullptr;
    return std::make_unique<String>(FormatNumber(*mNumber, mSymbols, *value));
  }

  std::unique_ptr<String> FormatDecimal(const String& text) const override {
    if (!mNumber) return nullptr;
    // The number stays text all the way, so no digit is lost by passing through a double.
    return Text(FormatDecimalText(*mNumber, mSymbols, text.wstr()));
  }

  std::unique_ptr<String> FormatDate(const uint32_t* date) const override {
    if (!date || !IsValidDate(DecodeDate(*date))) return nullptr;
    // The pattern code takes a date and a time together, so the half this value lacks is filled
    // with default parts.
    return Text(FormatDateTimeParts(mDatePattern, mSymbols, DecodeDate(*date), TimeParts()));
  }

  std::unique_ptr<String> FormatTime(const uint32_t* time) const override {
    if (!time || !IsValidTime(DecodeTime(*time))) return nullptr;
    return Text(FormatDateTimeParts(mTimePattern, mSymbols, DateParts(), DecodeTime(*time)));
  }

  std::unique_ptr<String> FormatDateTime(const uint64_t* dateTime) const override {
    if (!dateTime) return nullptr;
    const DateParts date = DecodeDate(DateOf(*dateTime));
    const TimeParts time = DecodeTime(TimeOf(*dateTime));
    // One invalid half rejects the whole value, so a good date is not shown beside a meaningless
    // time.
    if (!IsValidDate(date) || !IsValidTime(time)) return nullptr;
    return Text(FormatDateTimeParts(mDateTimePattern, mSymbols, date, time));
  }

 private:
  const LocaleSymbols& mSymbols;  // cached for the life of the process
  std::optional<NumberPattern> mNumber;
  std::wstring mDatePattern, mTimePattern, mDateTimePattern;
};

}  // namespace

smart_ptr<I_ValueFormater> CreateLocalValueFormater(const String& pattern, EFormat kind, const String& locale) {
  return smart_ptr<I_ValueFormater>(new LocalValueFormater(pattern.wstr(), kind, GetLocaleSymbols(locale.wstr())));
}

}  // namespace fbl
