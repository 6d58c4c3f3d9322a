#pragma once

#include <functional>
#include <string>

#include "platform/shared/DiskLocation.h"

namespace fbl::kernel {

// Turns a database location into the path SQLite opens (UTF-8, ":memory:" for RAM). A
// server's databases resolve through their connection; local ones are plain paths.
using PathResolver = std::function<std::string(const I_Location& location)>;

// Local files: the location's path, kept a plain file name even where SQLite would read it
// as a URI or as the in-memory name.
std::string LocalPath(const I_Location& location);

// The name of a database at a path: its last part.
String DatabaseNameOf(const String& path);

}  // namespace fbl::kernel
