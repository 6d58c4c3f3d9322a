// Every symbology a reader here knows, drawn by the barcode control into a picture and read
// back by zbar or ZXing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LT/draw/LCairoDC.h"
#include "LT/text/Utf8.h"
#include "controls/BarCode.h"
#include "controls/ControlDrawSupport.h"
#include "controls/ControlTestSupport.h"
#include "support/BarCodeReaders.h"
#include "support/TempDir.h"

namespace {

using namespace zrtest;

enum class Reader { kZbar, kZxing };

struct Case {
  int32_t symbology;  // the "symbology" property
  const wchar_t* text;
  Reader reader;
  const char* decoded;            // "TYPE:text" as the reader names it
  const char* addOn = nullptr;    // an EAN/UPC add-on, which zbar reads as a code of its own
};

// Texts a reader gives differently from the input: check digits the symbology adds, UPC-A
// and UPC-E read as EAN-13, GS1 data without brackets, Code 32 (base 32) and PZN as the
// Code 39 they are made of, Extended Code 39 as its Code 39 pairs (zbar does not join them).
const Case kCases[] = {
    {1, L"Hello-128", Reader::kZbar, "CODE-128:Hello-128"},
    {2, L"Code 128 B", Reader::kZbar, "CODE-128:Code 128 B"},
    {5, L"12345678", Reader::kZbar, "I2/5:12345678"},
    {9, L"A123456B", Reader::kZbar, "Codabar:A123456B"},
    {10, L"12345678", Reader::kZbar, "CODE-39:3PRM8N"},
    {11, L"CODE39 TEST", Reader::kZbar, "CODE-39:CODE39 TEST"},
    {12, L"Code39 ext", Reader::kZbar, "CODE-39:C+O+D+E39 +E+X+T"},
    {13, L"CODE 93 test", Reader::kZbar, "CODE-93:CODE 93 test"},
    {14, L"1234567890123", Reader::kZbar, "I2/5:12345678901236"},
    {15, L"12345678901", Reader::kZbar, "I2/5:123456789016"},
    {17, L"1234567890123", Reader::kZbar, "I2/5:12345678901231"},
    {18, L"LOGMARS1", Reader::kZbar, "CODE-39:LOGMARS1"},
    {19, L"978020137962", Reader::kZbar, "EAN-13:9780201379624"},
    {19, L"1234567", Reader::kZbar, "EAN-8:12345670"},
    {19, L"9780201379624+12", Reader::kZbar, "EAN-13:9780201379624", "EAN-2:12"},
    {19, L"9780201379624+54321", Reader::kZbar, "EAN-13:9780201379624", "EAN-5:54321"},
    {35, L"01234567890+12", Reader::kZbar, "EAN-13:0012345678905", "EAN-2:12"},
    {20, L"[01]09501101530003", Reader::kZbar, "CODE-128:0109501101530003"},
    {21, L"1234567890123", Reader::kZbar, "CODE-128:0112345678901231"},
    {22, L"9780201379624", Reader::kZbar, "EAN-13:9780201379624"},
    {24, L"12345678901234567", Reader::kZbar, "CODE-128:00123456789012345675"},
    {32, L"123456", Reader::kZbar, "CODE-39:-01234562"},
    {35, L"01234567890", Reader::kZbar, "EAN-13:0012345678905"},
    {36, L"0123456", Reader::kZbar, "EAN-13:0012345000065"},
    {38, L"0001234567890", Reader::kZbar, "DataBar:0100012345678905"},
    {40, L"[01]98898765432106[3202]012345[15]991231", Reader::kZbar,
     "DataBar-Exp:0198898765432106320201234515991231"},
    {42, L"QR code \u00fcn\u00efc\u00f6d\u00e9", Reader::kZbar, "QR-Code:QR code \xc3\xbcn\xc3\xaf" "c\xc3\xb6" "d\xc3\xa9"},
    {25, L"PDF417 text", Reader::kZxing, "PDF417:PDF417 text"},
    {27, L"Compact PDF", Reader::kZxing, "PDF417:Compact PDF"},
    {43, L"Data Matrix 123", Reader::kZxing, "DataMatrix:Data Matrix 123"},
    {45, L"12345", Reader::kZxing, "MicroQRCode:12345"},
    {46, L"Aztec code", Reader::kZxing, "Aztec:Aztec code"},
};

class BarCodeDecode : public testing::TestWithParam<Case> {};

// The control at a margin of white: readers need a quiet zone around the bars. Square codes
// get a square control (ZXing 1.4 misses an Aztec code at the left of a wide picture).
std::string DrawToPng(const TempDir& dir, const Case& c) {
  const bool square = c.symbology == 43 || c.symbology == 45 || c.symbology == 46;
  const int32_t width = square ? 300 : 900;
  FakeControlReport report;
  ZControl_BarCode control(&report, Props({{L"field", Text(L"code")},
                                           {L"symbology", Int(c.symbology)},
                                           {L"bar_width", Int(3)},
                                           {L"size", Text(square ? L"300;300" : L"900;300")}}));
  InstancePtr p = MakeInstance(control);
  p->displayText = MakeRecordText(c.text);
  LT::LBitmap picture = SolidPicture(width + 200, 500, 0xFFFFFF);
  {
    LT::LCairoDC dc(picture);
    EXPECT_EQ(control.Draw(dc, LT::LRect(100, 100, width, 300), p.get()), L"");
  }
  const std::string path = dir.file("code.png").string();
  WriteFile(path, PngBytes(picture));
  return path;
}

TEST_P(BarCodeDecode, ReadsBackTheText) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string png = DrawToPng(dir, c);
  std::vector<std::string> codes = c.reader == Reader::kZbar ? ZbarCodes(png) : ZxingCodes(png);
  std::vector<std::string> expected = {c.decoded};
  if (c.addOn) expected.push_back(c.addOn);
  std::sort(codes.begin(), codes.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(codes, expected);
}

INSTANTIATE_TEST_SUITE_P(Symbologies, BarCodeDecode, testing::ValuesIn(kCases), [](const auto& info) {
  return "Symbology" + std::to_string(info.param.symbology) + "_" + std::to_string(info.index);
});

}  // namespace
