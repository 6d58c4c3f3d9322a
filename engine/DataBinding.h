#pragma once

#include <string>

// Reads a data-binding descriptor: the XML text of a tree with "/datasource", "/query",
// "/params" (itself a parameter tree's XML) and "/diagram". Missing entries read as empty,
// and so does everything of a text that is not a well-formed tree. The diagram is read only
// when asked for.
void ReadDataBinding(std::wstring text, std::wstring& dataSource, std::wstring& query, std::wstring& parameters,
                     std::wstring* diagram);
