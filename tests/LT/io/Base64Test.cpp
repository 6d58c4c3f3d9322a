/*
 * Checks Base64 in both directions with fixed pairs, then with random data encoded and decoded
 * again. The fixed pairs pin down the fill characters and the empty and null inputs.
 */
#include <random>

#include <gtest/gtest.h>

#include "LT/io/Base64.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(Base64, EncodesWithFill) {
  const std::pair<std::string, std::wstring> cases[] = {
      {"abc", L"YWJj"}, {"ab", L"YWI="}, {"a", L"YQ=="}, {"", L""}, {"abcd", L"YWJjZA=="}};
  for (const auto& [plain, encoded] : cases) {
    const auto b = Bytes(plain);
    EXPECT_EQ(LT::Base64Encode(b.data(), static_cast<uint32_t>(b.size())), encoded);
  }
  // A null pointer gives empty text even when the length says three bytes.
  EXPECT_EQ(LT::Base64Encode(nullptr, 3), L"");
}

TEST(Base64, DecodesWithOrWithoutFill) {
  // One byte needs two characters, so YQ decodes to "a" with two, one or no fill characters; fill
  // alone decodes to nothing.
  const std::pair<std::wstring, std::string> cases[] = {
      {L"YQ==", "a"}, {L"YQ=", "a"}, {L"YQ", "a"}, {L"YWJj", "abc"}, {L"YWJjZA", "abcd"}, {L"", ""}, {L"====", ""}};
  for (const auto& [encoded, plain] : cases) {
    EXPECT_EQ(LT::Base64Decode(encoded), Bytes(plain));
  }
  EXPECT_EQ(LT::Base64DecodeA("YWJj"), Bytes("abc"));
  EXPECT_TRUE(LT::Base64DecodeA(nullptr).empty());
}

TEST(Base64, ForeignCharactersSpoilTheirGroup) {
  EXPECT_NE(LT::Base64Decode(L"YW\nJj"), Bytes("abc"));
  // A character above 0xFF is not read by its low byte (U+0141 is not 'A').
  EXPECT_NE(LT::Base64Decode(L"A\u0141AA"), LT::Base64Decode(L"AAAA"));
}

TEST(Base64, RandomRoundTrips) {
  std::mt19937 rng(7);
  for (int n = 0; n < 200; ++n) {
    // Lengths 0 to 199 meet each remainder by three, and so texts with no, one and two fill
    // characters.
    std::vector<uint8_t> data(static_cast<size_t>(n));
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    const std::wstring text = LT::Base64Encode(data.data(), static_cast<uint32_t>(data.size()));
    EXPECT_EQ(LT::Base64Decode(text), data) << n;
  }
}

}  // namespace
