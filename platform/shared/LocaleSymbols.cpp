#include "platform/shared/LocaleSymbols.h"

#include <langinfo.h>
#include <stdint.h>
#include <locale.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/shared/DateTime.h"
#include "platform/shared/String.h"

namespace fbl {

namespace {

std::wstring FromUtf8(const char* text) { return String(text ? text : "", -1, "UTF-8").wstr(); }

// The locale's text for `item`; `out` keeps its default when the locale leaves it empty.
void Read(locale_t locale, nl_item item, std::wstring& out) {
  const char* text = nl_langinfo_l(item, locale);
  if (text && *text) out = FromUtf8(text);
}

// glibc's week rules: a date (19971130) whose weekday is its day 1, the first day of the
// week counted from that day 1, and the minimal days of the first week.
void ReadWeekRules(locale_t locale, LocaleSymbols& symbols) {
  union {
    const char* text;
    uintptr_t number;
  } start{nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)};
  const auto day = static_cast<int32_t>(start.number);
  const DateParts date{day / 10000, day / 100 % 100, day % 100};
  const char* first = nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale);
  const char* minimal = nl_langinfo_l(_NL_TIME_WEEK_1STWEEK, locale);
  if (!IsValidDate(date) || !first || first[0] < 1 || first[0] > 7 || !minimal || minimal[0] < 1 || minimal[0] > 7) return;
  symbols.firstDayOfWeek = (DayOfWeek(date) + first[0] - 1) % 7;
  symbols.minimalDays = minimal[0];
}

LocaleSymbols ReadSymbols(const std::string& systemName) {
  LocaleSymbols symbols;
  if (systemName.empty()) return symbols;
  locale_t locale = newlocale(LC_ALL_MASK, systemName.c_str(), static_cast<locale_t>(0));
  if (!locale) return symbols;
  // A locale may group without a separator; keep that rather than the default ','.
  symbols.group = FromUtf8(nl_langinfo_l(THOUSEP, locale));
  Read(locale, RADIXCHAR, symbols.decimal);
  Read(locale, CURRENCY_SYMBOL, symbols.currency);
  Read(locale, INT_CURR_SYMBOL, symbols.currencyCode);  // "USD ": the code and a separator
  symbols.currencyCode = symbols.currencyCode.substr(0, 3);
  for (int m = 0; m < 12; ++m) {
    Read(locale, static_cast<nl_item>(MON_1 + m), symbols.months[m]);
    Read(locale, static_cast<nl_item>(ABMON_1 + m), symbols.shortMonths[m]);
  }
  for (int d = 0; d < 7; ++d) {
    Read(locale, static_cast<nl_item>(DAY_1 + d), symbols.days[d]);
    Read(locale, static_cast<nl_item>(ABDAY_1 + d), symbols.shortDays[d]);
  }
  Read(locale, AM_STR, symbols.am);
  Read(locale, PM_STR, symbols.pm);
  ReadWeekRules(locale, symbols);
  freelocale(locale);
  return symbols;
}

bool IsTagChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' ||
         c == L'-' || c == L'.' || c == L'@';
}

}  // namespace

std::string SystemLocaleName(const std::wstring& tag) {
  std::string language;  // up to a codeset or modifier
  std::string modifier;
  bool inCodeset = false, inModifier = false;
  for (wchar_t c : tag) {
    if (!IsTagChar(c)) return std::string();
    if (c == L'@') inModifier = true;
    if (inModifier) {
      modifier.push_back(static_cast<char>(c));
    } else if (c == L'.') {
      inCodeset = true;  // the names are always read as UTF-8, whatever codeset the tag names
    } else if (!inCodeset) {
      language.push_back(c == L'-' ? '_' : static_cast<char>(c));
    }
  }
  if (language.empty()) return std::string();
  return language + ".UTF-8" + modifier;
}

const LocaleSymbols& GetLocaleSymbols(const std::wstring& name) {
  static std::mutex mutex;
  static std::map<std::wstring, std::unique_ptr<const LocaleSymbols>> cache;
  std::lock_guard<std::mutex> guard(mutex);
  auto& slot = cache[name];
  if (!slot) slot = std::make_unique<const LocaleSymbols>(ReadSymbols(SystemLocaleName(name)));
  return *slot;
}

}  // namespace fbl
