#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/shared/Export.h"

namespace fbl::zsql {

// Which local files and web addresses reports read when a definition or its data names
// them (pictures from a path or an address, content fetched from an address). A data value
// can name anything, so the host decides. Until it does: files from any folder, http and
// https addresses except loopback, link-local and private ones, 60 s of fetching per run.
struct ZResourcePolicy {
  bool anyFolder = true;             // false: files only under `folders`
  std::vector<std::string> folders;  // folders (and all below them) files may come from
  bool fetchAddresses = true;        // false: no address is fetched
  // Ranges refused by default that are allowed all the same: "loopback", "link-local",
  // "private", an IPv4 or IPv6 address, or either with "/PREFIX" ("10.0.0.0/8").
  std::vector<std::string> allowedAddresses;
  uint32_t fetchSeconds = 60;  // for all the fetches of one report run together
  // Where a relative file path is looked for first, such as the folder of the definition
  // that names it; then in the current folder. Empty: the current folder only.
  std::string baseFolder;
};

// Sets the policy for every report of the process from their next run on. False, with the
// policy as it was, when an allowed address or a folder cannot be taken; `error` (when
// given) then says which. Folders are taken with their links resolved; one that does not
// exist is refused.
FBL_API bool ZReport_SetResourcePolicy(const ZResourcePolicy& policy, std::string* error = nullptr);

}  // namespace fbl::zsql
