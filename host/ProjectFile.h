#pragma once

#include <string>

#include "include/zreport/Project.h"

namespace zrhost {

using ProjectPtr = fbl::smart_ptr<fbl::zsql::I_ZProjectEx>;

// The project in the file at path, open. create makes the file and its table when the file
// is missing; otherwise a missing file is a HostError.
ProjectPtr OpenProjectFile(const std::string& path, bool create);

// The ID of the item of that type, name and path; empty when the project has none.
std::wstring FindItem(fbl::zsql::I_ZProjectEx& project, const std::wstring& type, const std::wstring& name,
                      const std::wstring& path);

// The definition of the report or label of that name (in any folder); HostError naming the
// reports the project holds when it has none of that name.
std::wstring ReportDefinition(fbl::zsql::I_ZProjectEx& project, const std::wstring& name);

}  // namespace zrhost
