/*
 * Checks file reading and writing, temporary file names, the text for elapsed times and time
 * formatting. The file tests work inside a temporary directory and look at the result through
 * separate helpers, so that LFile is not checked against itself.
 */
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "LT/io/LFile.h"
#include "LT/io/LStopwatch.h"
#include "LT/io/LocalTime.h"
#include "LT/text/Utf8.h"
#include "support/TempDir.h"

namespace {

TEST(LFile, ReadRestFromPosition) {
  zrtest::TempDir dir;
  std::string content;
  // Each byte holds its own offset, so a value read back tells where in the file it came from.
  for (int i = 0; i < 100; ++i) content.push_back(static_cast<char>(i));
  zrtest::WriteFile(dir.file("data.bin"), content);

  LT::LFile file(LT::FromUtf8(dir.file("data.bin").string()), L"rb");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Read(10).size(), 10u);
  const std::vector<uint8_t> rest = file.Read(LT::LFile::kRest);
  ASSERT_EQ(rest.size(), 90u);
  // The first read took bytes 0 to 9, so the rest begins with the value 10 and has 90 bytes.
  EXPECT_EQ(rest.front(), 10);
  EXPECT_TRUE(file.Read(LT::LFile::kRest).empty());
  EXPECT_TRUE(file.Read(0).empty());
}

TEST(LFile, WritesUtf8PathsAndUnopenedFilesAreInert) {
  zrtest::TempDir dir;
  const std::wstring path = LT::FromUtf8(dir.file("\xC3\xA9t\xC3\xA9.txt").string());
  {
    // The inner block destroys this object before the content is read back, so the check sees the
    // finished file.
    LT::LFile out(path, L"wb");
    ASSERT_TRUE(out.IsOpen());
    out.Write({'h', 'i'});
    const uint8_t more[] = {'!'};
    out.WriteBytes(more, 1);
    // A null pointer writes nothing despite the length of four: the file ends after "hi!".
    out.WriteBytes(nullptr, 4);
  }
  EXPECT_EQ(zrtest::ReadFile(dir.file("\xC3\xA9t\xC3\xA9.txt")), "hi!");

  LT::LFile missing(LT::FromUtf8(dir.file("none").string()), L"rb");
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_TRUE(missing.Read(LT::LFile::kRest).empty());
  // Neither call has a result to check; the test asks that both return quietly on a file that
  // never opened.
  missing.Write({'x'});
  missing.Close();
}

TEST(LFile, TempFileNamesAreNewPrivateFiles) {
  const std::wstring a = LT::GetTempFileName();
  const std::wstring b = LT::GetTempFileName();
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  struct stat st {};
  ASSERT_EQ(stat(LT::ToUtf8String(a).c_str(), &st), 0) << "the name is taken by creating the file";
  // The mask 077 selects the group and other permission bits, so a mode such as 0600 passes and
  // 0644 does not.
  EXPECT_EQ(st.st_mode & 077, 0u);
  std::filesystem::remove(LT::ToUtf8String(a));
  std::filesystem::remove(LT::ToUtf8String(b));
}

TEST(LStopwatch, ElapsedText) {
  // The unit changes at exactly 1000 and 60000 ms. For example, 90000 / 60000 is written as 1.500
  // minutes, while 59999 still counts as seconds.
  const std::pair<int64_t, std::wstring> cases[] = {
      {0, L"0 millisecond(s)"},          {750, L"750 millisecond(s)"},
      {999, L"999 millisecond(s)"},      {1000, L"1.000 second(s)"},
      {1500, L"1.500 second(s)"},        {59999, L"59.999 second(s)"},
      {60000, L"1.000 minute(s)"},       {90000, L"1.500 minute(s)"},
      {3000000000LL, L"50000.000 minute(s)"},  // beyond 2^31 ms: no wrap
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(LT::FormatElapsed(ms), text) << ms;
  LT::LStopwatch watch;
  EXPECT_GE(watch.GetElapsedMs(), 0);
}

TEST(LocalTime, FormatsAndRefusesInvalidFormats) {
  struct tm t {};
  // The struct counts years from 1900 and months from zero, so 124 and 0 mean January 2024.
  t.tm_year = 124;
  t.tm_mon = 0;
  t.tm_mday = 31;
  t.tm_hour = 10;
  t.tm_min = 5;
  EXPECT_EQ(LT::FormatTime(t, "%Y-%m-%d %H:%M:%S"), L"2024-01-31 10:05:00");
  EXPECT_EQ(LT::FormatTime(t, "%%"), L"%");
  // An unknown conversion, or a percent sign with nothing after it, empties the whole result,
  // including the plain text before it.
  EXPECT_EQ(LT::FormatTime(t, "%Q"), L"");
  EXPECT_EQ(LT::FormatTime(t, "abc %"), L"");
  EXPECT_EQ(LT::FormatTime(t, nullptr), L"");
  EXPECT_EQ(LT::FormatTime(t, std::string(2000, 'x').c_str()), L"") << "too long for the buffer";
  const struct tm now = LT::GetLocalTime();
  EXPECT_GE(now.tm_year, 100);
}

}  // namespace
