#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zrtest {

// The source folders from the bottom layer up; a file may include headers of its own folder
// and of the folders below it. include/ (the exported interface) sits just above the toolkit.
const std::vector<std::string>& SourceLayers();

// Whether a file in folder `from` may include a header of folder `to` (folders outside the
// layers, such as third-party headers, are not judged).
bool IncludeAllowed(const std::string& from, const std::string& to);

// Every include under the source root that runs upward, one line each:
// "LT/a.cpp includes engine/b.h".
std::vector<std::string> UpwardIncludes(const std::filesystem::path& root);

}  // namespace zrtest
