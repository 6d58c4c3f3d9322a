#pragma once

#include "host/CommandLine.h"

namespace zrhost {

// Gives the engine the resource policy of a render: files under the definition's folder,
// the current folder and every --allow-path, relative paths from the definition's folder; public addresses and every --allow-address,
// or none with --offline. Raises UsageError for a folder or range it cannot take.
void ApplyResourcePolicy(const RenderOptions& options);

}  // namespace zrhost
