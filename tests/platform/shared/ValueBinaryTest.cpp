/*
 * Tests the binary value, which holds raw bytes and shows them as lowercase hex, two digits to a
 * byte. Text put into it is parsed as hex, and input it cannot take leaves it null.
 */
#include <gtest/gtest.h>

#include "platform/shared/ValueBinary.h"

namespace {

TEST(ValueBinary, BytesThroughTheByteInterfaceAndAsHexText) {
  const char bytes[] = {'\x00', '\x7f', '\xff', 'A'};
  fbl::smart_ptr<fbl::I_Value> value(new fbl::Value_binary(bytes, 4));
  EXPECT_EQ(value->get_Type(), fbl::kTypeFixedBinary);
  EXPECT_EQ(value->get_Category(), fbl::vcBinary);
  EXPECT_EQ(value->get_ByteLength(), 4u);
  EXPECT_EQ(value->get_String().wstr(), L"007fff41");
  // The limit counts hex digits, not bytes, so 3 cuts the second byte in half.
  EXPECT_EQ(value->get_String(3).wstr(), L"007");

  auto* binary = static_cast<const fbl::I_ValueBinary*>(value->QueryInterface(fbl::I_ValueBinary::kInterfaceId));
  ASSERT_NE(binary, nullptr);
  char out[8] = {};
  binary->CopyBytesOut(out, 2);  // a short buffer takes only what fits
  EXPECT_EQ(out[0], '\x00');
  EXPECT_EQ(out[1], '\x7f');
  // The third source byte is 0xff, so the zero still here shows that the copy stopped after two
  // bytes.
  EXPECT_EQ(out[2], '\x00');
  EXPECT_EQ(value->QueryInterface(603), nullptr);
}

TEST(ValueBinary, TextRoundTripsAndNonHexTextLeavesNull) {
  fbl::Value_binary value;
  EXPECT_TRUE(value.get_IsNull());
  value.put_String(L"00ff10");
  EXPECT_FALSE(value.get_IsNull());
  EXPECT_EQ(value.get_ByteLength(), 3u);
  EXPECT_EQ(value.get_String().wstr(), L"00ff10");
  // "abc" has an odd number of digits, "zz" has no hex digit and "0g" fails on the second of a
  // pair. The first round also shows that a failed put drops the bytes held before.
  for (const wchar_t* bad : {L"abc", L"zz", L"0g"}) {
    value.put_String(bad);
    EXPECT_TRUE(value.get_IsNull()) << bad;
    EXPECT_EQ(value.get_ByteLength(), 0u);
  }
  value.put_String(L"");  // no bytes is still a value
  EXPECT_FALSE(value.get_IsNull());
  // The value is not null just before this call, so the null that follows comes from put_Long
  // itself.
  value.put_Long(5);
  EXPECT_TRUE(value.get_IsNull());
}

}  // namespace
