#pragma once

#include <string>

namespace LT {

// True when fontconfig gives the family (UTF-8) its own fonts: an installed font of that name,
// one the configuration stands in for it (Arial drawn with a metric twin), or a generic name
// ("Sans", "monospace"). False when any family would get the same default font: the text is
// then drawn in a face the definition did not ask for.
bool HasFontFamily(const std::string& family);
// The family of the font fontconfig draws a request of that family with (UTF-8); empty when
// it gives none.
std::string DrawnFontFamily(const std::string& family);

}  // namespace LT
