#include <gtest/gtest.h>

#include <string>

#include "data/ClientLibrary.h"
#include "platform/lazy/Libpq.h"
#include "platform/shared/ErrorCodes.h"
#include "platform/shared/Exceptions.h"

namespace {

// A connection whose client library is not there fails with the report's error, naming the
// library and why it could not be loaded.
TEST(ClientLibrary, AMissingOneFailsTheConnectionSayingWhich) {
  fbl::LazyLibrary missing("libzreport-no-such-client.so.7");
  try {
    fbl::zsql::RequireClientLibrary(missing, L"The test client library");
    FAIL() << "no error";
  } catch (const fbl::xReportError& e) {
    EXPECT_EQ(e.get_ErrorCode(), fbl::kErrorFailed);
    const std::string text = e.what();
    EXPECT_NE(text.find("The test client library could not be loaded: "), std::string::npos) << text;
    EXPECT_NE(text.find("libzreport-no-such-client.so.7"), std::string::npos) << text;
  }
  fbl::LazyLibrary present(fbl::gLibpq.Soname());
  EXPECT_NO_THROW(fbl::zsql::RequireClientLibrary(present, L"The PostgreSQL client library"));
}

}  // namespace
