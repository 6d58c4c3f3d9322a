#pragma once

#include <string>

// Whether a link may lead where a reader's browser goes on a click: relative (a path, "?",
// "#" or "//host") or of the schemes http, https and mailto. The scheme is read as browsers
// read it: blanks and controls around the link and tabs and line feeds inside it left out,
// letters of any case. Links taken from data are checked, since "javascript:", "vbscript:"
// or "data:" would run or show what the data says.
bool IsSafeLinkScheme(const std::wstring& link);
