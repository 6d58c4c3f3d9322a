#pragma once

#include "data/SSHTunnel.h"

namespace fbl::zsql {

class I_ZProjectEx;

// Fills in the tunnel's files from the user's folder (the client context's base location),
// where the connection keys leave them open, as an SSH client would:
// - a remote project's relative key path names the file in that folder, when it is there;
// - with neither key path nor password, the first of .ssh/id_ed25519, .ssh/id_ecdsa and
//   .ssh/id_rsa there is the key;
// - with neither known-hosts file nor pinned key, .ssh/known_hosts there, when it exists,
//   holds the trusted host keys.
void ResolveSSHPaths(I_ZProjectEx* project, SSHTunnelSettings& settings);

}  // namespace fbl::zsql
