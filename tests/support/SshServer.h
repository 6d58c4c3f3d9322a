#pragma once

#include <string>

#include "include/zreport/ConnectionURL.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace zrtest {

// How a private OpenSSH server lets users in besides their keys.
struct SshLogins {
  bool password = false;
  bool keyboardInteractive = false;
};

// A private OpenSSH server (sshd -D) on a free port of 127.0.0.1, with generated ed25519
// keys: its host key, a key it admits for the user running the tests, and one it does not
// admit. Password and keyboard-interactive logins check the system's accounts (see
// SshPasswordUser). Destroying it stops the server and removes its folder.
class SshServer {
 public:
  explicit SshServer(SshLogins logins = {});
  ~SshServer();
  SshServer(const SshServer&) = delete;
  SshServer& operator=(const SshServer&) = delete;

  // False, with the reason and the server's log, when it could not be made or did not start.
  bool ok() const { return mFailure.empty(); }
  const std::string& failure() const { return mFailure; }
  int port() const { return mPort; }
  // The host key's SHA-256 fingerprint as ssh-keygen -l prints it ("SHA256:...").
  const std::string& fingerprint() const { return mFingerprint; }
  // A known-hosts line for this server: the key given, or its own host key.
  std::string KnownHostsLine(const std::string& publicKey = "") const;
  std::string UserKeyPath() const { return mDir.file("user_key").string(); }
  std::string OtherKeyPath() const { return mDir.file("other_key").string(); }
  std::string Log() const;
  // The keys of a tunnel through this server to 127.0.0.1:remotePort, logging in with the
  // admitted key and trusting the server by its fingerprint.
  fbl::zsql::ConnectionParams TunnelParams(int remotePort) const;
  // The same as key=value pairs for a connection URL (host and port left out).
  std::string TunnelPairs() const;

 private:
  bool Start(SshLogins logins);

  TempDir mDir;
  ChildProcess mServer;
  int mPort = -1;
  std::string mFingerprint;
  std::string mHostKey;
  std::string mFailure;
};

// The name of the user running the tests.
std::string ThisUserName();

}  // namespace zrtest
