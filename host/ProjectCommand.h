#pragma once

#include <string>
#include <vector>

namespace zrhost {

// `zreport project FILE list|add|get|remove ...`: lists the items of a project file, stores a
// definition in it, writes one out, or removes one. The exit status of the program.
int RunProjectCommand(const std::vector<std::string>& args);

}  // namespace zrhost
