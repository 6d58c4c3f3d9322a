/*
 * Checks that ReserveForPages enlarges a byte vector's capacity from the average size of the pages
 * written so far, and does nothing where there is no usable estimate. Contents must survive in
 * either case.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "LT/draw/CairoByteSink.h"

namespace {

TEST(ReserveForPages, GivesRoomForTheRestAtTheSizeSoFarAndKeepsTheBytes) {
  struct Case {
    const char* what;
    size_t written;     // bytes of the pages written
    size_t pagesWritten;
    size_t pages;
    size_t room;        // capacity at least this afterwards; 0: left as it was
  };
  constexpr size_t kMost = std::numeric_limits<size_t>::max();
  // In the first case 800 bytes over 8 pages make 100 a page, so 100 pages need 10000; the test
  // asks for a quarter more, 12500.
  const Case cases[] = {
      {"eight pages of 100 bytes, 100 pages in all", 800, 8, 100, 12500},
      {"no page written yet", 800, 0, 100, 0},
      {"every page written", 800, 8, 8, 0},
      {"an estimate no vector can hold", 800, 8, kMost, 0},
      {"nothing written: no room", 0, 8, 100, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < c.written; ++i) out.push_back(static_cast<uint8_t>(i * 7));
    const std::vector<uint8_t> before = out;
    // Taken before the call, since growth by push_back may already have left more capacity than
    // bytes.
    const size_t capacity = out.capacity();
    LT::ReserveForPages(out, c.pagesWritten, c.pages);
    EXPECT_EQ(out, before) << c.what;
    if (c.room == 0) {
      EXPECT_EQ(out.capacity(), capacity) << c.what;
    } else {
      EXPECT_GE(out.capacity(), c.room) << c.what;
    }
  }
}

TEST(ReserveForPages, NeverShrinksRoomAlreadyThere) {
  std::vector<uint8_t> out(800, 1);
  out.reserve(1 << 20);
  // An unchanged address shows that the vector was not reallocated, which equal contents alone
  // would not.
  const uint8_t* data = out.data();
  LT::ReserveForPages(out, 8, 100);
  EXPECT_EQ(out.data(), data);
  EXPECT_GE(out.capacity(), size_t{1} << 20);
}

}  // namespace
