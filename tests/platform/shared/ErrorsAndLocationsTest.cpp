/*
 * Tests the codes and texts of the exception family, and disk locations made from a path, the word
 * RAM or a temp-file prefix. Exceptions are thrown as derived types and caught by their common
 * base, which carries the code and the texts.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/shared/DiskLocation.h"
#include "platform/shared/Exceptions.h"
#include "support/TempDir.h"

namespace {

TEST(Exceptions, CodeTextsAndFamily) {
  try {
    throw fbl::xReportError(611590, fbl::String(L"/tmp/missing.xml"));
  } catch (const fbl::xException& e) {
    EXPECT_EQ(e.get_ErrorCode(), 611590u);
    EXPECT_EQ(e.get_ErrorString(), fbl::String(L"/tmp/missing.xml"));
    EXPECT_STREQ(e.what(), "/tmp/missing.xml");
  }
  // Narrow texts are read as UTF-8, so the bytes C3 A9 become the one character U+00E9. The full
  // text joins the parts with a space, an index past the last part gives an empty string, and an
  // exception without texts falls back to "Error" and its code.
  const fbl::xOSFileError narrow(365826, "caf\xC3\xA9", "db");
  EXPECT_EQ(narrow.get_Text(0), fbl::String(L"caf\u00E9"));
  EXPECT_EQ(narrow.get_ErrorString(), fbl::String(L"caf\u00E9 db"));
  EXPECT_EQ(narrow.get_Text(7), fbl::String());
  EXPECT_EQ(fbl::xReportError(610304).get_ErrorString(), fbl::String(L"Error 610304"));
  EXPECT_THROW(throw fbl::xFeatureError(40960, "x"), fbl::xException);
  EXPECT_THROW(throw fbl::xConnectionError(533794, "x"), fbl::xException);
}

TEST(DiskLocation, PathsExistenceAndTempFiles) {
  zrtest::TempDir dir;
  const auto here = fbl::CreateDiskLocation(dir.path().string().c_str());
  EXPECT_TRUE(here->get_Exists());
  EXPECT_FALSE(here->get_IsRAM());
  EXPECT_FALSE(fbl::CreateDiskLocation((dir.path() / "none").string().c_str())->get_Exists());
  EXPECT_TRUE(fbl::CreateDiskLocation("RAM")->get_IsRAM());
  EXPECT_FALSE(fbl::CreateDiskLocation("")->get_Exists());
  EXPECT_EQ(here->QueryInterface(fbl::I_Disk_Location::kInterfaceId), static_cast<void*>(here.get()));

  // Taken as it stands, the slash in this prefix would put the file in a subfolder named
  // "ZReport_..". The call creates the file on disk, so the test has to remove it at the end.
  const auto temp = fbl::I_Disk_Location::GetTempFile(L"ZReport_../x");
  ASSERT_TRUE(temp);
  EXPECT_TRUE(temp->get_Exists());
  const std::filesystem::path made(temp->get_PathUTF8());
  EXPECT_EQ(made.parent_path(), std::filesystem::temp_directory_path()) << "the prefix never picks the folder";
  std::filesystem::remove(made);
}

}  // namespace
