// libzreport.so hands zint's functions on: a host finds them in the library itself and they
// encode as zint does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zint.h>

#include <cstring>
#include <string>

namespace {

TEST(ZintExports, TheLibraryHandsOnZintsFunctions) {
  // RTLD_LOCAL keeps the library's symbols out of the global scope, so the names below are looked
  // up through this handle.
  void* library = dlopen(ZR_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"ZBarcode_Clear", "ZBarcode_Create", "ZBarcode_Delete", "ZBarcode_Encode",
                           "ZBarcode_Encode_File", "ZBarcode_ValidID"}) {
    void* function = dlsym(library, name);
    Dl_info info{};
    ASSERT_NE(function, nullptr) << name;
    // dlsym on a handle also searches the libraries it depends on, so a found name alone proves
    // little. dladdr tells which object file holds the address, and that file has to be
    // libzreport.
    ASSERT_NE(dladdr(function, &info), 0) << name;
    EXPECT_NE(std::string(info.dli_fname).find("libzreport"), std::string::npos) << name << " " << info.dli_fname;
  }
  const auto create = reinterpret_cast<zint_symbol* (*)()>(dlsym(library, "ZBarcode_Create"));
  const auto encode = reinterpret_cast<int (*)(zint_symbol*, const unsigned char*, int)>(dlsym(library, "ZBarcode_Encode"));
  const auto remove = reinterpret_cast<void (*)(zint_symbol*)>(dlsym(library, "ZBarcode_Delete"));
  const auto valid = reinterpret_cast<int (*)(int)>(dlsym(library, "ZBarcode_ValidID"));
  EXPECT_EQ(valid(BARCODE_QRCODE), 1);
  EXPECT_EQ(valid(1000), 0);
  zint_symbol* symbol = create();
  ASSERT_NE(symbol, nullptr);
  symbol->symbology = BARCODE_CODE128;
  EXPECT_EQ(encode(symbol, reinterpret_cast<const unsigned char*>("HELLO"), 5), 0);
  // Code 128 spends 11 modules each on the start, the five letters and the check character, and 13
  // on the stop: 7 * 11 + 13 = 90.
  EXPECT_EQ(symbol->width, 90);
  // The function pointers lead into the library, so the symbol has to go before dlclose.
  remove(symbol);
  dlclose(library);
}

}  // namespace
