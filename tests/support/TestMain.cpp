#include <clocale>

#include <gtest/gtest.h>

// fontconfig keeps what cairo's font lookups load for the life of the process; the leak
// checker of sanitizer builds would report it at exit.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  // Wide-character classification needs a UTF-8 character type; numbers stay in "C".
  std::setlocale(LC_CTYPE, "C.UTF-8");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
