#pragma once

#include <string>

// The query without what may trail it: blanks, semicolons, a final block comment and a line
// comment on the last line. Quoted texts and identifiers are never cut into.
std::wstring StripTrailingSqlNoise(const std::wstring& text);
