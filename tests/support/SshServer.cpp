/*
 * Runs a private sshd for tests. The constructor calls Start, which makes the keys, writes a
 * configuration, spawns the server and polls its port until it accepts connections. The keys,
 * configuration and log share the folder mDir, and a step that returns false leaves its reason in
 * mFailure, whose emptiness is what ok() tests. The tunnel and known-hosts helpers use the port,
 * fingerprint and host key that Start sets, so they need a successful start.
 */
#include "support/SshServer.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "LT/text/Utf8.h"
#include "support/ExternalTools.h"
#include "support/Loopback.h"

namespace zrtest {
namespace {

constexpr auto kStartBound = std::chrono::seconds(20);

bool MakeKey(const std::filesystem::path& file, std::string& failure) {
  int status = 0;
  const std::string out =
      CommandOutput("ssh-keygen -q -t ed25519 -N '' -C zrtest -f " + ShellQuote(file.string()) + " 2>&1", &status);
  if (status != 0) failure = "ssh-keygen failed: " + out;
  return status == 0;
}

// Passwords are checked against the shadow file by sshd itself (PAM's failure delay would cost
// seconds per wrong one); keyboard-interactive logins need PAM, which asks for the password.
std::string Config(int port, const TempDir& dir, SshLogins logins) {
  auto yesNo = [](bool on) { return on ? std::string("yes") : std::string("no"); };
  // StrictModes no makes sshd skip its ownership and mode checks on the path to authorized_keys,
  // which lies in a temporary folder. prohibit-password still admits root by key, so user_key also
  // works when the tests run as root.
  return "Port " + std::to_string(port) + "\nListenAddress 127.0.0.1\nHostKey " + dir.file("host_key").string() +
         "\nAuthorizedKeysFile " + dir.file("authorized_keys").string() +
         "\nStrictModes no\nUsePAM " + yesNo(logins.keyboardInteractive) +
         "\nPasswordAuthentication " + yesNo(logins.password) + "\nKbdInteractiveAuthentication " +
         yesNo(logins.keyboardInteractive) +
         "\nPubkeyAuthentication yes\nPermitRootLogin prohibit-password\nAllowTcpForwarding yes\n"
         "PermitTTY no\nX11Forwarding no\nPidFile none\nLogLevel VERBOSE\n";
}

}  // namespace

std::string ThisUserName() {
  const passwd* entry = getpwuid(geteuid());
  // A user id without a passwd entry gives an empty name.
  return entry ? entry->pw_name : "";
}

SshServer::SshServer(SshLogins logins) {
  if (!Start(logins)) mFailure += "\nsshd log:\n" + Log();
}

// This body runs before the members are destroyed, so the server is told to stop while its folder
// still exists.
SshServer::~SshServer() { mServer.Stop(SIGTERM, std::chrono::milliseconds(2000)); }

bool SshServer::Start(SshLogins logins) {
  for (const char* tool : {"ssh-keygen", "/usr/sbin/sshd"}) {
    // access covers the absolute sshd path when HasTool does not find it.
    if (!HasTool(tool) && access(tool, X_OK) != 0) {
      mFailure = std::string(tool) + " is missing: scripts/install-deps installs it";
      return false;
    }
  }
  if (!MakeKey(mDir.file("host_key"), mFailure) || !MakeKey(mDir.file("user_key"), mFailure) ||
      !MakeKey(mDir.file("other_key"), mFailure))
    return false;
  mHostKey = ReadFile(mDir.file("host_key.pub"));
  // Only user_key is listed here, so sshd refuses other_key.
  std::filesystem::copy_file(mDir.file("user_key.pub"), mDir.file("authorized_keys"));
  // "256 SHA256:... zrtest (ED25519)"
  mFingerprint = CommandOutput("ssh-keygen -l -f " + ShellQuote(mDir.file("host_key.pub").string()));
  // Drops the key size, then everything after the fingerprint: "256 SHA256:abc zrtest (ED25519)"
  // becomes "SHA256:abc zrtest (ED25519)", then "SHA256:abc".
  mFingerprint = mFingerprint.substr(mFingerprint.find(' ') + 1);
  mFingerprint = mFingerprint.substr(0, mFingerprint.find(' '));
  // As root, sshd insists on its privilege separation folder, which the package makes at boot.
  if (geteuid() == 0) mkdir("/run/sshd", 0755);
  mPort = FreeLoopbackPort();
  WriteFile(mDir.file("sshd_config"), Config(mPort, mDir, logins));
  // -D keeps sshd in the foreground, so the child started here remains the server; -e logs to
  // standard error instead of the system log.
  if (!mServer.Start({"/usr/sbin/sshd", "-D", "-e", "-f", mDir.file("sshd_config").string()},
                     mDir.file("sshd.log").string(), std::nullopt, SIGTERM, mFailure))
    return false;
  const auto end = std::chrono::steady_clock::now() + kStartBound;
  while (!AcceptsOnLoopback(mPort)) {
    // An sshd that exits early, say over a rejected configuration, ends the wait at once instead
    // of after kStartBound.
    if (!mServer.Running() || std::chrono::steady_clock::now() > end) {
      mFailure = "sshd did not start on port " + std::to_string(mPort);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string SshServer::KnownHostsLine(const std::string& publicKey) const {
  // Known-hosts entries put the address in brackets when a port follows.
  return "[127.0.0.1]:" + std::to_string(mPort) + " " + (publicKey.empty() ? mHostKey : publicKey);
}

std::string SshServer::Log() const { return ReadFile(mDir.file("sshd.log")); }

fbl::zsql::ConnectionParams SshServer::TunnelParams(int remotePort) const {
  return {{L"ssh", L"true"},
          {L"host", L"127.0.0.1"},
          {L"port", std::to_wstring(remotePort)},
          {L"ssh_host", L"127.0.0.1"},
          {L"ssh_port", std::to_wstring(mPort)},
          {L"ssh_user", LT::FromUtf8(ThisUserName())},
          {L"ssh_key_path", LT::FromUtf8(UserKeyPath())},
          {L"ssh_host_key", LT::FromUtf8(mFingerprint)}};
}

std::string SshServer::TunnelPairs() const {
  return "ssh=true ssh_host=127.0.0.1 ssh_port=" + std::to_string(mPort) + " ssh_user=" + ThisUserName() +
         " ssh_key_path=" + UserKeyPath() + " ssh_host_key=" + mFingerprint;
}

}  // namespace zrtest
