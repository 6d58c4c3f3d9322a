#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/lazy/Libssh2.h"

namespace fbl::zsql {

// One tunnel: where the SSH server is, how to log in, whom to trust, where to forward.
struct SSHTunnelSettings {
  std::wstring remoteHost = L"localhost";  // the database host as the SSH server sees it
  uint16_t remotePort = 0;
  std::wstring sshHost;
  int32_t sshPort = 0;
  std::wstring sshUser;
  std::wstring passphrase;
  std::wstring password;
  std::wstring keyPath;  // a path containing ".ppk" logs in through the SSH agent instead
  std::wstring knownHostsPath;
  std::wstring hostKeyFingerprint;  // "SHA256:" and the unpadded base64 of the key's digest
  int32_t timeoutSeconds = 30;
  uint32_t localPort = 0;
};

// Starts the tunnel's thread and waits until it listens or fails. The local port, 0 on
// failure; the callback (may be empty) receives the thread's error text, which holds no secret.
int32_t StartSSHTunnel(const SSHTunnelSettings& settings, std::function<void(std::wstring)> onError);

// The text for a failed public-key login with libssh2's result code; empty for no error.
std::wstring SSHErrorText(int32_t code);

// Answers a keyboard-interactive request with the password only when it has exactly one prompt.
void AnswerKeyboardPrompts(const std::string& password, int promptCount, LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses);

}  // namespace fbl::zsql
