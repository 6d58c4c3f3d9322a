#pragma once

#include <cstdint>
#include <cstddef>
#include <string>

#include "include/zreport/ConnectionURL.h"
#include "platform/shared/Export.h"

namespace fbl::zsql {

class I_ZProjectEx;

// When the parameters say "ssh" = "true", opens a local port forward through the SSH server
// they name ("ssh_host", "ssh_port", "ssh_user", and "ssh_password" or "ssh_key_path" with
// "ssh_passphrase") to "host" and "port" (the default port when there is none), and points
// "host" and "port" at its local end. The server's key must match "ssh_known_hosts" (a
// known-hosts file) or "ssh_host_key" (its SHA-256 fingerprint as ssh-keygen -l prints it).
// Left open, they come from the user's folder as an SSH client's do: ~/.ssh/known_hosts, and
// with neither password nor key path the first of ~/.ssh/id_ed25519, id_ecdsa and id_rsa; a
// remote project's relative key path names a file in that folder.
// "ssh_timeout" bounds, in seconds, each SSH step and the wait for the one connection the
// tunnel serves (30 by default). Throws xReportError 611593 with the reason when the tunnel
// cannot be opened.
FBL_API void PrepareSSHTunnelIfNeed(I_ZProjectEx* project, ConnectionParams& params, uint16_t defaultPort);

// File access over SSH, for hosts that provide it; the library holds no implementation.
class FBL_API I_SSHFile {
 public:
  I_SSHFile() = default;
  I_SSHFile(const I_SSHFile&) = default;
  I_SSHFile& operator=(const I_SSHFile&) = default;
  virtual ~I_SSHFile();
  virtual int64_t Read(void* buffer, size_t size) = 0;
  virtual int64_t Write(const void* buffer, size_t size) = 0;
  virtual bool Seek(uint64_t offset) = 0;
  virtual void Close() = 0;
};

class FBL_API I_SSHDirectory {
 public:
  I_SSHDirectory() = default;
  I_SSHDirectory(const I_SSHDirectory&) = default;
  I_SSHDirectory& operator=(const I_SSHDirectory&) = default;
  virtual ~I_SSHDirectory();
  // False past the last entry.
  virtual bool ReadEntry(std::wstring& name) = 0;
  virtual void Rewind() = 0;
  virtual void Close() = 0;
};

}  // namespace fbl::zsql
