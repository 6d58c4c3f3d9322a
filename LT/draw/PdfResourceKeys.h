#pragma once

#include <cstdint>
#include <vector>

namespace LT {

// cairo lists a picture in a page's /XObject resources once for every time the page paints
// it, so a picture drawn twice gives a dictionary with a repeated key, which PDF forbids.
// This blanks every repeat of an entry ("/x7 7 0 R") with spaces of the same length, so no
// offset in the file moves. Only dictionaries made of such entries alone are touched; a
// repeated key that names another object is left as it is.
void BlankRepeatedXObjectKeys(std::vector<uint8_t>& pdf);

}  // namespace LT
