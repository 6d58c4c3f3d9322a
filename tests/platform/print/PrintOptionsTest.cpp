// The option text and the CUPS job options made from it.
#include "platform/print/PrintOptions.h"

#include <gtest/gtest.h>

namespace {

using fbl::PrintOptionMap;

// Names are trimmed and lowercased, and both semicolons and newlines part the entries. An entry
// without a name is dropped, one without an equals sign gets an empty value, and the last of two
// equal names wins, so copies ends as 3.
TEST(PrintOptions, TextIsReadIntoNamesAndValues) {
  EXPECT_EQ(fbl::ParsePrintOptions(" Copies = 2 ;reverse=yes\nmedia=A5;;=x;duplex;copies=3"),
            (PrintOptionMap{{"copies", "3"}, {"reverse", "yes"}, {"media", "A5"}, {"duplex", ""}}));
  EXPECT_TRUE(fbl::ParsePrintOptions("").empty());
}

// An empty job map is still a success: scaling and reverse yield no CUPS option and no error.
// Orientation becomes the IPP number, 3 for portrait and 4 for landscape.
TEST(PrintOptions, JobOptionsForCups) {
  struct Case {
    PrintOptionMap given;
    PrintOptionMap job;
  };
  const Case cases[] = {
      {{{"scaling", "50"}, {"reverse", "yes"}}, {}},
      {{{"copies", "2"}, {"pages", "1-3,5"}}, {{"copies", "2"}, {"page-ranges", "1-3,5"}}},
      {{{"duplex", "long"}}, {{"sides", "two-sided-long-edge"}}},
      {{{"duplex", "Short"}}, {{"sides", "two-sided-short-edge"}}},
      {{{"duplex", "none"}}, {{"sides", "one-sided"}}},
      {{{"orientation", "Landscape"}}, {{"orientation-requested", "4"}}},
      {{{"orientation", "portrait"}, {"media", "iso_a5_148x210mm"}},
       {{"orientation-requested", "3"}, {"media", "iso_a5_148x210mm"}}},
      {{{"print-quality", "5"}}, {{"print-quality", "5"}}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto job = fbl::CreatePrinterDevMode("capture", c.given, error);
    // Must stop the test on failure, because the optional is dereferenced next.
    ASSERT_TRUE(job.has_value()) << error;
    EXPECT_EQ(*job, c.job);
    EXPECT_TRUE(error.empty());
  }
}

// Each row holds a single option, so begin() names the one at fault. The error must mention both
// that option and the printer.
TEST(PrintOptions, ValuesCupsCannotTakeAreRefused) {
  const PrintOptionMap refused[] = {
      {{"copies", "0"}},        {{"copies", "10000"}},       {{"copies", "two"}},
      {{"pages", "3-1"}},       {{"pages", "1,,2"}},         {{"pages", "0"}},
      {{"duplex", "sideways"}}, {{"orientation", "upside"}}, {{"media", "A4 x"}},
      {{"job name", "x"}},      {{"job-name", "a\nb"}},      {{"duplex", ""}},
  };
  for (const PrintOptionMap& options : refused) {
    std::string error;
    EXPECT_FALSE(fbl::CreatePrinterDevMode("capture", options, error).has_value()) << options.begin()->first;
    EXPECT_NE(error.find(options.begin()->first), std::string::npos) << error;
    EXPECT_NE(error.find("capture"), std::string::npos) << error;
  }
}

}  // namespace
