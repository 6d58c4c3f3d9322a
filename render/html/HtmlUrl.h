#pragma once

#include <string>

namespace zhtml {

// A resource's address as the HTML names it, resolved against a base (the folder or address
// of the document). No "." or ".." steps are folded away; the picture rules judge the result.
// A null source gives an empty text; an empty base leaves the source as it is.
std::string MakeURL(const char* source, const std::string& base);

// The folder or address part of a document's location, the base for what it names: the
// text before its last '/', unless that slash is part of "://" (a bare host stays whole).
std::string DirectoryOfURL(const std::string& url);

}  // namespace zhtml
