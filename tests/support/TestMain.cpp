#include <clocale>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Wide-character classification needs a UTF-8 character type; numbers stay in "C".
  std::setlocale(LC_CTYPE, "C.UTF-8");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
