#pragma once

#include <string>

namespace LT {

// The font-family value the HTML output writes for a family: the family itself (escaped for
// CSS) when fontconfig has it; otherwise, or for no family, the face the other outputs draw
// it with and then sans-serif, the generic name fontconfig gives an unknown family, so the
// browser does not pick a face of its own. A missing family stays first for a reader who has it.
std::wstring CssFontFamilyList(const std::wstring& family);

}  // namespace LT
