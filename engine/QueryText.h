#pragma once

#include <string>

#include "data/SqlDialect.h"

// The query without what may trail it: blanks, semicolons, a final block comment and a line
// comment on the last line. Quoted texts and identifiers, as the server of `dialect` quotes
// them, are never cut into.
std::wstring StripTrailingSqlNoise(const std::wstring& text,
                                   fbl::zsql::SqlDialect dialect = fbl::zsql::SqlDialect::kStandard);
