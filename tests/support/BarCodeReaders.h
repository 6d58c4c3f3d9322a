#pragma once

#include <string>
#include <vector>

namespace zrtest {

// Barcode readers written by others, on a picture file: every code they find as
// "TYPE:text", in their own type names (zbar's "CODE-128", ZXing's "DataMatrix"). A missing
// reader is a test failure, not an empty answer.
std::vector<std::string> ZbarCodes(const std::string& picture);
std::vector<std::string> ZxingCodes(const std::string& picture);

}  // namespace zrtest
