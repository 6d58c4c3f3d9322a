#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/lazy/Libpq.h"

namespace {

// A library that is not there: no start-up failure, but a clear error where it is needed.
TEST(LazyLibrary, AMissingLibraryIsAnErrorWhereItIsNeeded) {
  fbl::LazyLibrary missing("libzreport-no-such-client.so.7");
  EXPECT_FALSE(missing.Available());
  EXPECT_NE(missing.Error().find("libzreport-no-such-client.so.7"), std::string::npos) << missing.Error();
  EXPECT_DEATH(fbl::LazyFunction<decltype(::PQlibVersion)>(missing, "PQlibVersion")(), "no-such-client");
}

// A present library answers through the lazy functions as through the linked ones.
TEST(LazyLibrary, ThePresentLibraryAnswersAsLinked) {
  ASSERT_TRUE(fbl::gLibpq.Available()) << fbl::gLibpq.Error();
  EXPECT_TRUE(fbl::gLibpq.Error().empty());
  PQconninfoOption* lazy = fbl::PQconndefaults();
  PQconninfoOption* linked = ::PQconndefaults();
  ASSERT_TRUE(lazy && linked);
  EXPECT_STREQ(lazy[0].keyword, linked[0].keyword);
  fbl::PQconninfoFree(lazy);
  ::PQconninfoFree(linked);
  EXPECT_DEATH(fbl::LazyFunction<decltype(::PQlibVersion)>(fbl::gLibpq, "PQnoSuchFunction")(),
               "has no function PQnoSuchFunction");
}

}  // namespace
