#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace fbl {

// What value formatting takes from a locale: separators, the currency sign and the names of
// months and days (Sunday first).
struct LocaleSymbols {
  std::wstring decimal = L".";
  std::wstring group = L",";
  std::wstring currency = L"\u00A4";
  std::wstring currencyCode = L"XXX";  // ISO 4217; XXX is "no currency"
  std::array<std::wstring, 12> months{L"January", L"February", L"March", L"April", L"May", L"June",
                                      L"July", L"August", L"September", L"October", L"November", L"December"};
  std::array<std::wstring, 12> shortMonths{L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                           L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
  std::array<std::wstring, 7> days{L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};
  std::array<std::wstring, 7> shortDays{L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
  std::wstring am = L"AM";
  std::wstring pm = L"PM";
  // Weeks: the day they start on (0 Sunday to 6 Saturday) and the days of a year's first week
  // in that year, Monday and 1 (CLDR's world rules) without a locale.
  int32_t firstDayOfWeek = 1;
  int32_t minimalDays = 1;
};

// The symbols of a locale named like "en-US", "de_DE" or "de-DE.UTF-8", read once from the
// system's locale data through a locale object of its own (the process locale is never
// used). An empty name, or a locale the system lacks, gives the defaults above.
const LocaleSymbols& GetLocaleSymbols(const std::wstring& name);

// The system locale name for a locale tag ("de-DE" -> "de_DE.UTF-8"); empty when the tag is
// not one.
std::string SystemLocaleName(const std::wstring& tag);

}  // namespace fbl
