#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/shared/DateTime.h"
#include "platform/shared/LocaleSymbols.h"
#include "platform/shared/ValueFormatter.h"
#include "support/ExternalTools.h"
#include "support/LocaleGuard.h"
#include "support/TempDir.h"

namespace {

struct Date {
  uint32_t code;
};
struct Time {
  uint32_t code;
};
struct Stamp {
  uint64_t code;
};
struct DecimalText {
  std::string digits;  // "-12.5", as a database gives NUMERIC
};
using Input = std::variant<int64_t, double, Date, Time, Stamp, DecimalText>;

Date D(int32_t y, int32_t m, int32_t d) { return {fbl::EncodeDate({y, m, d})}; }
Time T(int32_t h, int32_t mi, int32_t s, int32_t ms = 0) { return {fbl::EncodeTime({h, mi, s, ms})}; }
Stamp DT(Date d, Time t) { return {fbl::EncodeDateTime(d.code, t.code)}; }

std::unique_ptr<fbl::String> Run(const fbl::I_ValueFormater& f, const Input& in) {
  struct Visit {
    const fbl::I_ValueFormater& f;
    std::unique_ptr<fbl::String> operator()(int64_t v) const { return f.FormatLLong(&v); }
    std::unique_ptr<fbl::String> operator()(double v) const { return f.FormatDouble(&v); }
    std::unique_ptr<fbl::String> operator()(Date v) const { return f.FormatDate(&v.code); }
    std::unique_ptr<fbl::String> operator()(Time v) const { return f.FormatTime(&v.code); }
    std::unique_ptr<fbl::String> operator()(Stamp v) const { return f.FormatDateTime(&v.code); }
    std::unique_ptr<fbl::String> operator()(const DecimalText& v) const { return f.FormatDecimal(fbl::String(v.digits.c_str(), -1, "UTF-8")); }
  };
  return std::visit(Visit{f}, in);
}

struct Case {
  Input value;
  const wchar_t* pattern;
  fbl::EFormat kind;
  const wchar_t* locale;
  const wchar_t* expected;  // null: no text
};

void ExpectTexts(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    const auto formatter = fbl::CreateLocalValueFormater(c->pattern, c->kind, c->locale);
    ASSERT_TRUE(formatter);
    const auto text = Run(*formatter, c->value);
    const std::string where = "case " + std::to_string(c - begin);
    if (!c->expected) {
      EXPECT_FALSE(text) << where << ": " << (text ? fbl::String(*text).getBufferA() : "");
    } else {
      ASSERT_TRUE(text) << where;
      EXPECT_EQ(text->wstr(), c->expected) << where;
    }
  }
}

const double kPi = 3.14159;

TEST(ValueFormatter, NumbersByPatternKindAndLocale) {
  const Case cases[] = {
      {int64_t{1234567}, L"0", fbl::kFormatNumber, L"", L"1234567"},
      {int64_t{1234567}, L"#,##0.00", fbl::kFormatNumber, L"en-US", L"1,234,567.00"},
      {int64_t{1234567}, L"#,##0.00", fbl::kFormatNumber, L"de-DE", L"1.234.567,00"},
      {1234.5, L"#,##0.00", fbl::kFormatNumber, L"de-DE", L"1.234,50"},
      {-1234.567, L"#,##0.00", fbl::kFormatNumber, L"en-US", L"-1,234.57"},
      {0.125, L"0.00", fbl::kFormatNumber, L"", L"0.12"},  // the nearest even digit on a tie
      {2.5, L"0", fbl::kFormatNumber, L"", L"2"},
      {-0.001, L"0.00", fbl::kFormatNumber, L"", L"0.00"},  // no sign on a zero
      {0.256, L"0.0%", fbl::kFormatPercent, L"", L"25.6%"},
      {int64_t{3}, L"0.0%", fbl::kFormatPercent, L"de-DE", L"300,0%"},
      {1234.5, L"#,##0.00 \u00A4", fbl::kFormatCurrency, L"de-DE", L"1.234,50 \u20AC"},
      {1234.5, L"#,##0.00 \u00A4", fbl::kFormatCurrency, L"en-US", L"1,234.50 $"},
      // Two signs are the ISO code, as ICU's currencyDisplay 'code' shows it; no locale has none.
      {1234.5, L"\u00A4\u00A4 #,##0.00", fbl::kFormatCurrency, L"en-US", L"USD 1,234.50"},
      {-1234.5, L"#,##0.00 \u00A4\u00A4\u00A4", fbl::kFormatCurrency, L"de-DE", L"-1.234,50 EUR"},
      {int64_t{5}, L"0 \u00A4\u00A4", fbl::kFormatCurrency, L"", L"5 XXX"},
      {-5.0, L"#,##0.00;(#,##0.00)", fbl::kFormatNumber, L"", L"(5.00)"},
      {int64_t{1234567}, L"#,##,##0", fbl::kFormatNumber, L"", L"12,34,567"},
      {0.5, L"#.##", fbl::kFormatNumber, L"", L".5"},
      {0.0, L"#", fbl::kFormatNumber, L"", L"0"},
      {int64_t{7}, L"000", fbl::kFormatNumber, L"", L"007"},
      {int64_t{42}, L"'#'0' pcs'", fbl::kFormatNumber, L"", L"#42 pcs"},
      // '' is a quote outside a quoted run and inside it, as in date patterns.
      {int64_t{5}, L"''''0 'o''clock'", fbl::kFormatNumber, L"", L"''5 o'clock"},
      {12345.678, L"0.###E0", fbl::kFormatScientific, L"", L"1.235E4"},
      {0.00012, L"0.00E+00", fbl::kFormatScientific, L"de-DE", L"1,20E-04"},
      // More digits than a double holds: the exact binary value, not no text.
      {0.5, L"0.000000000000000000000000000000000000000000000000000000000000000000E0", fbl::kFormatScientific, L"",
       L"5.000000000000000000000000000000000000000000000000000000000000000000E-1"},
      {std::numeric_limits<int64_t>::min(), L"0", fbl::kFormatNumber, L"", L"-9223372036854775808"},
      {std::numeric_limits<double>::quiet_NaN(), L"0", fbl::kFormatNumber, L"", L"NaN"},
      {-std::numeric_limits<double>::infinity(), L"0", fbl::kFormatNumber, L"", L"-\u221E"},
      {1e20, L"#,##0", fbl::kFormatNumber, L"", L"100,000,000,000,000,000,000"},
      // Without a pattern the kind decides; date kinds and others format numbers as kind 1.
      {1234.5678, L"", fbl::kFormatNumber, L"en-US", L"1,234.568"},
      {1234.5, L"", fbl::kFormatCurrency, L"de-DE", L"1.234,50 \u20AC"},
      {0.5, L"", fbl::kFormatPercent, L"", L"50%"},
      {kPi, L"", fbl::kFormatScientific, L"", L"3.142E0"},
      {int64_t{1500}, L"", fbl::kFormatDateTime, L"", L"1,500"},
      {int64_t{1500}, L"", static_cast<fbl::EFormat>(7), L"", L"1,500"},
      // Unknown or unavailable locales fall back to '.' and ','.
      {1234.5, L"#,##0.0", fbl::kFormatNumber, L"xx-YY", L"1,234.5"},
      {1234.5, L"#,##0.0", fbl::kFormatNumber, L"en US;rm", L"1,234.5"},
      // A date pattern has no digit: no text.
      {int64_t{5}, L"yyyy-MM-dd", fbl::kFormatNumber, L"", nullptr},
  };
  ExpectTexts(std::begin(cases), std::end(cases));
}

// A number is rounded as the decimal it reads as: the shortest digits that give the double
// back (2.675, not the binary 2.67499999...; 1e23, not 99999999999999991611392), scaled for a
// percent sign and rounded half to even, in fixed and scientific notation. Python's decimal
// module does the same rounding over repr() of each value.
TEST(ValueFormatter, NumbersRoundAsTheDecimalTheyReadAs) {
  ZR_REQUIRE_TOOLS("python3");
  struct Layout {
    const wchar_t* pattern;
    int places;
    int shift;  // powers of ten the sign scales by; -1 for scientific notation
    const char* suffix;
  };
  const Layout layouts[] = {{L"0.00", 2, 0, ""}, {L"0", 0, 0, ""}, {L"0.0", 1, 0, ""}, {L"0.0%", 1, 2, "%"},
                            {L"0.00E+0", 2, -1, ""}};
  std::mt19937 random(20261228);
  std::vector<double> values = {2.675, 1.005, 2.665, 0.125, 0.375, 2.5, 3.5, -2.675, -0.005, 0.285, 1.45, 999.995};
  for (int i = 0; i < 400; ++i) {
    const int64_t units = static_cast<int64_t>(random() % 2000001) - 1000000;
    values.push_back(static_cast<double>(units) / (i % 2 ? 1000.0 : 8.0));  // decimal and binary halves
  }
  // Past 2^53 a double's binary digits are not the number either: 1e23 is 99999999999999991611392.
  for (double big : {9.223372036854776e18, 1e23, -1.2345678901234567e25, 5e-324}) values.push_back(big);
  for (int i = 0; i < 100; ++i) {
    const double units = static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000);
    values.push_back(units * std::pow(10.0, static_cast<int>(random() % 20) + 12));
  }
  zrtest::TempDir dir;
  std::ofstream(dir.file("values.txt")) << [&] {
    std::ostringstream lines;
    for (double value : values) {
      char buf[32];
      lines << std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr) << "\n";
    }
    return lines.str();
  }();
  std::ofstream(dir.file("round.py")) << R"(import sys
from decimal import Decimal, ROUND_HALF_EVEN, getcontext
getcontext().prec = 400
for line in open(sys.argv[1]):
    d = Decimal(repr(float(line)))
    for places, shift in ((2, 0), (0, 0), (1, 0), (1, 2)):
        q = abs(d).scaleb(shift).quantize(Decimal(1).scaleb(-places), rounding=ROUND_HALF_EVEN)
        print(('-' if d < 0 and q != 0 else '') + '{:f}'.format(q))
    print('{:.2E}'.format(d) if d != 0 else '0.00E+0')
)";
  int status = 0;
  std::istringstream oracle(zrtest::CommandOutput(
      "python3 " + zrtest::ShellQuote(dir.file("round.py").string()) + " " + zrtest::ShellQuote(dir.file("values.txt").string()),
      &status));
  ASSERT_EQ(status, 0);
  for (double value : values) {
    for (const Layout& layout : layouts) {
      std::string expected;
      ASSERT_TRUE(std::getline(oracle, expected));
      expected += layout.suffix;
      const auto text = fbl::CreateLocalValueFormater(layout.pattern, fbl::kFormatNumber, L"")->FormatDouble(&value);
      ASSERT_TRUE(text);
      EXPECT_EQ(fbl::String(*text).getBufferA(), expected) << value << " as " << fbl::String(layout.pattern).getBufferA();
    }
  }
}

// A pattern and the options of Intl.NumberFormat that lay out the same text; "parentheses:
// true" stands for a negative subpattern in parentheses.
struct IcuLayout {
  const wchar_t* pattern;
  std::string options;
};

// Each value under each pattern shows as Node's ICU shows it: Intl.NumberFormat over the exact
// decimal (a double by its shortest digits), rounding half to even, no sign on a zero.
void ExpectAsIcu(const std::vector<IcuLayout>& layouts, const std::vector<Input>& values) {
  std::ostringstream script;
  script << "const values = [";
  for (const Input& value : values) {
    char buf[32];
    const auto* whole = std::get_if<int64_t>(&value);
    const auto* decimal = std::get_if<DecimalText>(&value);
    script << "'"
           << (whole     ? std::to_string(*whole)
               : decimal ? decimal->digits
                         : std::string(buf, std::to_chars(buf, buf + sizeof buf, std::get<double>(value)).ptr))
           << "',";
  }
  script << "];\nconst layouts = [";
  for (const IcuLayout& layout : layouts) script << "{" << layout.options << "},";
  script << "];\nfor (const v of values) for (const o of layouts) {\n"
            "  const t = new Intl.NumberFormat('en-US', {roundingMode: 'halfEven', signDisplay: 'negative', ...o}).format(v);\n"
            "  console.log(o.parentheses && t.startsWith('-') ? '(' + t.slice(1) + ')' : t);\n}\n";
  zrtest::TempDir dir;
  std::ofstream(dir.file("icu.js")) << script.str();
  int status = 0;
  std::istringstream oracle(zrtest::CommandOutput("node " + zrtest::ShellQuote(dir.file("icu.js").string()), &status));
  ASSERT_EQ(status, 0);
  for (const Input& value : values) {
    for (const IcuLayout& layout : layouts) {
      std::string expected;
      ASSERT_TRUE(std::getline(oracle, expected));
      const auto text = Run(*fbl::CreateLocalValueFormater(layout.pattern, fbl::kFormatNumber, L""), value);
      ASSERT_TRUE(text);
      EXPECT_EQ(fbl::String(*text).getBufferA(), expected) << fbl::String(layout.pattern).getBufferA();
    }
  }
}

// Intl's options for two to four significant digits and the like.
std::string SignificantDigits(int least, int most, bool grouping) {
  return "minimumSignificantDigits: " + std::to_string(least) + ", maximumSignificantDigits: " + std::to_string(most) +
         ", useGrouping: " + (grouping ? "true" : "false");
}

// Seeded values around the places a pattern rounds at: whole numbers, and doubles of every
// size and of halves.
std::vector<Input> SeededValues(std::vector<Input> values) {
  std::mt19937 random(20261228);
  for (int i = 0; i < 200; ++i) {
    const int64_t units = static_cast<int64_t>(random() % 2000001) - 1000000;
    if (i % 4 == 0) {
      values.emplace_back(units * static_cast<int64_t>(random() % 100000));
    } else if (i % 4 == 1) {
      values.emplace_back(static_cast<double>(units) / 40.0);  // halves of a 0.05 increment
    } else {
      values.emplace_back(static_cast<double>(units) * std::pow(10.0, static_cast<int>(random() % 30) - 15));
    }
  }
  return values;
}

// More integer places than required ones make engineering notation: the exponent a multiple
// of the places, the significant digits the required integer places plus the fraction
// places. Node's ICU (Intl, notation "engineering", multiples of 3) is the oracle over seeded
// values; the examples of other multiples are those of the LDML rules.
TEST(ValueFormatter, EngineeringPatternsTakeExponentsInMultiplesOfTheIntegerPlaces) {
  ZR_REQUIRE_TOOLS("node");
  const Case fixed[] = {
      {-0.5, L"##0.###E0", fbl::kFormatScientific, L"", L"-500E-3"},
      {12345.0, L"##0.#####E0", fbl::kFormatScientific, L"", L"12.345E3"},
      {123456.0, L"##0.#####E0", fbl::kFormatScientific, L"", L"123.456E3"},
      {12345.0, L"##0.##E0", fbl::kFormatScientific, L"", L"12.3E3"},
      {0.00123, L"#0.###E0", fbl::kFormatScientific, L"", L"12.3E-4"},
      {123456.0, L"###0.##E0", fbl::kFormatScientific, L"", L"12.3E4"},
      {int64_t{-1500}, L"##0.00E0", fbl::kFormatScientific, L"de-DE", L"-1,50E3"},
      {0.0, L"##0.###E00", fbl::kFormatScientific, L"", L"0E00"},
      {0.0123, L"00.###E0", fbl::kFormatScientific, L"", L"12.3E-3"},  // all places required: no multiple
  };
  ExpectTexts(std::begin(fixed), std::end(fixed));

  // Each pattern asks for so many significant digits.
  const auto engineering = [](int least, int most) {
    return "notation: 'engineering', " + SignificantDigits(least, most, false);
  };
  std::mt19937 random(20261228);
  std::vector<Input> values = {0.5, 999.95, 999.5, 1000.0, 0.00099995, 1234.5, 12.345, 0.000125, 1e-300, 5e300};
  for (int i = 0; i < 300; ++i) {
    const double units = static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000);
    values.emplace_back(units * std::pow(10.0, static_cast<int>(random() % 25) - 15));
  }
  ExpectAsIcu({{L"##0.###E0", engineering(1, 4)}, {L"##0.##E0", engineering(1, 3)}, {L"##0.00E0", engineering(3, 3)},
               {L"###.##E0", engineering(1, 3)}, {L"###E0", engineering(1, 21)}, {L"##0E0", engineering(1, 1)}},
              values);
}

// Digits 1-9 in a pattern are a rounding increment ("#,##0.05" rounds to five hundredths),
// half to even on the multiple, as Intl's roundingIncrement.
TEST(ValueFormatter, RoundingIncrementsOfThePattern) {
  ZR_REQUIRE_TOOLS("node");
  ExpectAsIcu({{L"#,##0.05", "roundingIncrement: 5, minimumFractionDigits: 2, maximumFractionDigits: 2"},
               {L"0.25", "roundingIncrement: 25, minimumFractionDigits: 2, maximumFractionDigits: 2, useGrouping: false"},
               {L"#,##0.2", "roundingIncrement: 2, minimumFractionDigits: 1, maximumFractionDigits: 1"},
               {L"#,#50", "roundingIncrement: 50, maximumFractionDigits: 0, minimumIntegerDigits: 2"},
               {L"0.0%;(0.0%)", "minimumFractionDigits: 1, maximumFractionDigits: 1, style: 'percent', "
                                "useGrouping: false, parentheses: true"}},
              SeededValues({0.125, 0.075, 0.025, -0.025, 2.5, 1.1, 0.0, 999.975, 24.0, 25.0, 75.0, 125.0, -1e-9,
                            int64_t{1234}, int64_t{-75}, int64_t{25}, std::numeric_limits<int64_t>::max()}));
  // A decimal text rounds by its own digits.
  const auto decimal = fbl::CreateLocalValueFormater(L"#,##0.05", fbl::kFormatNumber, L"")->FormatDecimal(
      fbl::String(L"12345678901234567890.025000000001"));
  ASSERT_TRUE(decimal);
  EXPECT_EQ(decimal->wstr(), L"12,345,678,901,234,567,890.05");
}

// '@' in a pattern are significant digits ("@@##": two to four), rounded half to even as
// decimals, as Intl's minimum and maximum significant digits.
TEST(ValueFormatter, SignificantDigitsOfThePattern) {
  ZR_REQUIRE_TOOLS("node");
  ExpectAsIcu({{L"@@@", SignificantDigits(3, 3, false)}, {L"@@##", SignificantDigits(2, 4, false)},
               {L"#,@@#", SignificantDigits(2, 3, true)}, {L"@", SignificantDigits(1, 1, false)},
               {L"@@@@@@@@@@@@@@@@@@@@", SignificantDigits(20, 20, false)}},
              SeededValues({0.0, 0.0999, 0.999, 9.996, 99.95, 99500.0, 0.00012345, 1.5, 2.5, 125.0, -0.0015, 1e23,
                            5e-324, int64_t{99500}, int64_t{-12345}, std::numeric_limits<int64_t>::min()}));
}

// Exponent patterns over BIGINT and NUMERIC values keep the digits a double loses: Intl over
// the exact decimal is the oracle.
TEST(ValueFormatter, ExponentsOfWholeNumbersAndDecimalsKeepEveryDigit) {
  ZR_REQUIRE_TOOLS("node");
  std::vector<Input> values = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min(), int64_t{0},
                               DecimalText{"12345678901234567890.1234567891"}, DecimalText{"-0.000000000000000000012345"},
                               DecimalText{"1.2450000000000000000001"}, DecimalText{"0.000"}, DecimalText{"99999999999999999999.5"}};
  std::mt19937_64 random(20261228);
  for (int i = 0; i < 100; ++i) {
    values.emplace_back(static_cast<int64_t>(random()));
    values.emplace_back(DecimalText{(i % 2 ? "-" : "") + std::to_string(random() % 100000000000ULL) + "." +
                                    std::to_string(random()) + (i % 3 ? "5" : "")});
  }
  const auto scientific = [](int places) {
    return "notation: 'scientific', minimumFractionDigits: " + std::to_string(places) +
           ", maximumFractionDigits: " + std::to_string(places);
  };
  ExpectAsIcu({{L"0.000000000000000000E0", scientific(18)},
               {L"0.00E0", scientific(2)},
               {L"0.0###################E0", "notation: 'scientific', minimumFractionDigits: 1, maximumFractionDigits: 20"},
               {L"##0.00000000000000000000E0", "notation: 'engineering', " + SignificantDigits(21, 21, false)}},
              values);
}

// A decimal text keeps every digit: no double stands between a NUMERIC value and its text.
TEST(ValueFormatter, DecimalTextsDigitForDigit) {
  struct Case {
    const wchar_t* text;
    const wchar_t* pattern;
    const wchar_t* locale;
    const char* expected;  // null: no text (not a plain decimal)
  };
  const Case cases[] = {
      {L"12345678901234567890123.456", L"#,##0.0", L"de-DE", "12.345.678.901.234.567.890.123,5"},
      {L"-0.005", L"0.00", L"", "0.00"},
      {L"0.125", L"0%", L"", "12%"},
      {L"99.995", L"#,##0.00", L"", "100.00"},
      {L".5", L"0.00", L"", "0.50"},
      {L"7", L"0.###", L"", "7"},
      {L"1e5", L"0", L"", nullptr},
      {L"", L"0", L"", nullptr},
      {L"12.5", L"0.0E0", L"", "1.2E1"},
  };
  for (const Case& c : cases) {
    const auto text = fbl::CreateLocalValueFormater(c.pattern, fbl::kFormatNumber, c.locale)->FormatDecimal(c.text);
    SCOPED_TRACE(fbl::String(c.text).getBufferA());
    if (!c.expected) {
      EXPECT_FALSE(text);
    } else {
      ASSERT_TRUE(text);
      EXPECT_EQ(fbl::String(*text).getBufferA(), c.expected);
    }
  }
}

TEST(ValueFormatter, DatesAndTimesByPatternKindAndLocale) {
  const Date day = D(2024, 3, 5);
  const Time tea = T(16, 7, 9, 45);
  const Case cases[] = {
      {day, L"yyyy-MM-dd", fbl::kFormatDateTime, L"", L"2024-03-05"},
      {day, L"YYYY-MM-dd", fbl::kFormatDateTime, L"", L"2024-03-05"},
      {day, L"dd.MM.yyyy", fbl::kFormatShortDate, L"de-DE", L"05.03.2024"},
      {day, L"d MMM yyyy", fbl::kFormatMediumDate, L"en-US", L"5 Mar 2024"},
      {day, L"d MMM yyyy", fbl::kFormatMediumDate, L"de-DE", L"5 M\u00E4r 2024"},
      {day, L"EEEE, d MMMM yy", fbl::kFormatFullDate, L"de-DE", L"Dienstag, 5 M\u00E4rz 24"},
      {day, L"EEE M/d/y", fbl::kFormatDateTime, L"en-US", L"Tue 3/5/2024"},
      {day, L"MMMMM", fbl::kFormatDateTime, L"", L"M"},
      {day, L"yyyy-MM-dd'T'HH:mm", fbl::kFormatDateTime, L"", L"2024-03-05T00:00"},
      {day, L"'o''clock' yyyy", fbl::kFormatDateTime, L"", L"o'clock 2024"},
      {tea, L"HH:mm:ss", fbl::kFormatTime, L"", L"16:07:09"},
      {tea, L"h:mm a", fbl::kFormatTime, L"en-US", L"4:07 PM"},
      {tea, L"h:mm a", fbl::kFormatTime, L"de-DE", L"4:07 PM"},  // the locale has no AM/PM of its own
      {tea, L"HH:mm:ss.SSS", fbl::kFormatTime, L"", L"16:07:09.045"},
      {T(0, 5, 0), L"k:mm K", fbl::kFormatTime, L"", L"24:05 0"},
      {DT(day, tea), L"yyyy-MM-dd HH:mm:ss", fbl::kFormatDateTime, L"", L"2024-03-05 16:07:09"},
      {DT(day, tea), L"YYYY-MM-dd HH:mm:ss", fbl::kFormatDateTime, L"", L"2024-03-05 16:07:09"},
      // Without a pattern the kind decides; number kinds format dates as kind 14.
      {day, L"", fbl::kFormatDateTime, L"", L"2024-03-05"},
      {tea, L"", fbl::kFormatDateTime, L"", L"16:07:09"},
      {DT(day, tea), L"", fbl::kFormatDateTime, L"", L"2024-03-05 16:07:09"},
      {day, L"", fbl::kFormatFullDate, L"en-US", L"Tuesday, 5 March 2024"},
      {DT(day, tea), L"", fbl::kFormatLongDate, L"de-DE", L"5 M\u00E4rz 2024 16:07:09"},
      {day, L"", fbl::kFormatMediumDate, L"en-US", L"5 Mar 2024"},
      {day, L"", fbl::kFormatShortDate, L"", L"05.03.2024"},
      {DT(day, tea), L"", fbl::kFormatTime, L"", L"16:07:09"},
      {day, L"", fbl::kFormatTime, L"", L"2024-03-05"},
      {day, L"", fbl::kFormatNumber, L"", L"2024-03-05"},
      // A time has no date: its date fields show as 0 and its names as nothing.
      {tea, L"yyyy MMM HH", fbl::kFormatTime, L"", L"0000  16"},
      // Not a date or time, or no field in the pattern: no text.
      {Date{0}, L"yyyy", fbl::kFormatDateTime, L"", nullptr},
      {Time{fbl::EncodeTime({25, 0, 0, 0})}, L"HH", fbl::kFormatTime, L"", nullptr},
      {Stamp{fbl::EncodeDateTime(0, tea.code)}, L"HH", fbl::kFormatDateTime, L"", nullptr},
      {day, L"#,##0.00", fbl::kFormatDateTime, L"", nullptr},
  };
  ExpectTexts(std::begin(cases), std::end(cases));
}

// Quarters, days of the year, weeks and eras. Weeks follow the locale's rules: en-US weeks
// start on Sunday and the week of 1 January is week 1; de-DE weeks are ISO weeks, checked
// against Python's isocalendar() over seeded days, with the day of the year, the weekday
// number and the day's turn in its month beside them.
TEST(ValueFormatter, QuartersDaysOfTheYearAndWeeks) {
  ZR_REQUIRE_TOOLS("python3");
  const Case fixed[] = {
      {D(2024, 5, 14), L"QQQ yyyy, QQQQ, Q/qq", fbl::kFormatDateTime, L"en-US", L"Q2 2024, 2nd quarter, 2/02"},
      {D(2024, 12, 31), L"D DDD", fbl::kFormatDateTime, L"", L"366 366"},
      {D(2024, 3, 5), L"G GGGG uu u", fbl::kFormatDateTime, L"", L"AD Anno Domini 2024 2024"},
      {D(2024, 3, 12), L"F EEEE", fbl::kFormatDateTime, L"", L"2 Tuesday"},  // the 2nd Tuesday
      {D(2023, 12, 31), L"w", fbl::kFormatDateTime, L"en-US", L"1"},  // a Sunday: the week of 1 January
      {D(2024, 1, 6), L"w e", fbl::kFormatDateTime, L"en-US", L"1 7"},
      {D(2024, 1, 7), L"w e", fbl::kFormatDateTime, L"en-US", L"2 1"},
      {D(2024, 12, 28), L"ww", fbl::kFormatDateTime, L"en-US", L"52"},
      {D(2024, 12, 29), L"ww", fbl::kFormatDateTime, L"en-US", L"01"},
      {D(2024, 3, 1), L"W", fbl::kFormatDateTime, L"en-US", L"1"},  // a Friday
      {D(2024, 3, 3), L"W", fbl::kFormatDateTime, L"en-US", L"2"},
      {D(2024, 3, 3), L"W", fbl::kFormatDateTime, L"de-DE", L"0"},  // a Sunday: March's first week has 3 days
      {D(2021, 1, 3), L"w", fbl::kFormatDateTime, L"de-DE", L"53"},
      {D(2021, 1, 3), L"w", fbl::kFormatDateTime, L"", L"1"},  // without a locale: Monday and one day
      {D(2024, 3, 5), L"cccc eee", fbl::kFormatDateTime, L"de-DE", L"Dienstag Di"},
      {T(16, 7, 9), L"HH Q D w G", fbl::kFormatTime, L"", L"16 0 0 0 "},  // a time has no date
  };
  ExpectTexts(std::begin(fixed), std::end(fixed));

  std::mt19937 random(20261228);
  std::vector<fbl::DateParts> days;
  for (int i = 0; i < 400; ++i) {
    const int year = 1583 + static_cast<int>(random() % 8400), month = 1 + static_cast<int>(random() % 12);
    // Around the turn of the year most of the time: that is where weeks change years.
    const int day = i % 2 ? (month == 12 ? 25 + static_cast<int>(random() % 7) : 1 + static_cast<int>(random() % 7))
                          : 1 + static_cast<int>(random() % 28);
    days.push_back({year, i % 2 ? (month % 2 ? 1 : 12) : month, day});
  }
  std::ostringstream lines;
  for (const fbl::DateParts& day : days) lines << day.year << " " << day.month << " " << day.day << "\n";
  zrtest::TempDir dir;
  std::ofstream(dir.file("days.txt")) << lines.str();
  std::ofstream(dir.file("weeks.py")) << R"(import sys, datetime
for line in open(sys.argv[1]):
    d = datetime.date(*map(int, line.split()))
    print('%02d %d %03d %d Q%d' % (d.isocalendar()[1], d.isoweekday(), d.timetuple().tm_yday, (d.day - 1) // 7 + 1, (d.month - 1) // 3 + 1))
)";
  int status = 0;
  std::istringstream oracle(zrtest::CommandOutput("python3 " + zrtest::ShellQuote(dir.file("weeks.py").string()) + " " +
                                                      zrtest::ShellQuote(dir.file("days.txt").string()),
                                                  &status));
  ASSERT_EQ(status, 0);
  const auto formatter = fbl::CreateLocalValueFormater(L"ww e DDD F QQQ", fbl::kFormatDateTime, L"de-DE");
  for (const fbl::DateParts& day : days) {
    std::string expected;
    ASSERT_TRUE(std::getline(oracle, expected));
    const uint32_t code = fbl::EncodeDate(day);
    const auto text = formatter->FormatDate(&code);
    ASSERT_TRUE(text);
    EXPECT_EQ(fbl::String(*text).getBufferA(), expected) << day.year << "-" << day.month << "-" << day.day;
  }
}

TEST(ValueFormatter, NullInputsAndTheProcessLocale) {
  const auto formatter = fbl::CreateLocalValueFormater(L"", fbl::kFormatNumber, L"");
  EXPECT_EQ(formatter->get_RefsCount(), 1u);
  EXPECT_FALSE(formatter->FormatLLong(nullptr));
  EXPECT_FALSE(formatter->FormatDouble(nullptr));
  EXPECT_FALSE(formatter->FormatDate(nullptr));
  EXPECT_FALSE(formatter->FormatTime(nullptr));
  EXPECT_FALSE(formatter->FormatDateTime(nullptr));

  // The thread's own C locale changes nothing: the formatter's locale decides.
  ZR_WITH_LOCALE(comma, zrtest::kCommaLocale);
  const double v = 1234.5;
  EXPECT_EQ(fbl::CreateLocalValueFormater(L"#,##0.00", fbl::kFormatNumber, L"en-US")->FormatDouble(&v)->wstr(),
            L"1,234.50");
  EXPECT_EQ(formatter->FormatDouble(&v)->wstr(), L"1,234.5");
}

TEST(ValueFormatter, LocaleTagsBecomeSystemNames) {
  EXPECT_EQ(fbl::SystemLocaleName(L"en-US"), "en_US.UTF-8");
  EXPECT_EQ(fbl::SystemLocaleName(L"de_DE"), "de_DE.UTF-8");
  EXPECT_EQ(fbl::SystemLocaleName(L"de-DE.ISO-8859-1"), "de_DE.UTF-8");
  EXPECT_EQ(fbl::SystemLocaleName(L"de-DE@euro"), "de_DE.UTF-8@euro");
  EXPECT_EQ(fbl::SystemLocaleName(L""), "");
  EXPECT_EQ(fbl::SystemLocaleName(L"../../etc"), "");
  EXPECT_EQ(fbl::SystemLocaleName(L"en US"), "");
  // The tests need the system's data for both locales (scripts/install-deps makes them).
  EXPECT_EQ(fbl::GetLocaleSymbols(L"de-DE").decimal, L",") << "de_DE.UTF-8 missing: run scripts/install-deps";
  EXPECT_EQ(fbl::GetLocaleSymbols(L"en-US").currency, L"$") << "en_US.UTF-8 missing: run scripts/install-deps";
}

}  // namespace
