#include "data/SSHTunnel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "LT/net/Sockets.h"
#include "LT/text/Utf8.h"
#include "data/ClientLibrary.h"
#include "data/ConnectionNumber.h"
#include "data/SSHKeyPaths.h"
#include "data/SSHTunnelThreads.h"
#include "include/zreport/SSHTunnel.h"
#include "platform/shared/EngineLock.h"
#include "platform/shared/Exceptions.h"

// The tunnel runs on a detached thread of its own: it logs in, listens on a kernel-chosen port
// of 127.0.0.1 and reports that port (or its failure) to the waiting caller, then serves
// exactly one client of the same user, copying bytes between it and a direct-tcpip channel
// until either side ends. Every blocking step is bounded by the settings' time-out, so a
// connector that never connects cannot keep an authenticated session alive.

namespace fbl::zsql {

I_SSHFile::~I_SSHFile() = default;
I_SSHDirectory::~I_SSHDirectory() = default;

namespace {

constexpr uint32_t kTunnelFailed = 611593;
constexpr size_t kBufferSize = 16384;

// The tunnel worker, shared by the caller and the thread.
class zsSSHThread {
 public:
  zsSSHThread(SSHTunnelSettings settings, std::function<void(std::wstring)> onError, int32_t* port, int32_t* state)
      : mSettings(std::move(settings)), mOnError(std::move(onError)), mPort(port), mState(state) {}

  const SSHTunnelSettings& Settings() const { return mSettings; }
  int TimeoutMs() const { return mSettings.timeoutSeconds > 0 ? mSettings.timeoutSeconds * 1000 : 30000; }

  void Report(const std::wstring& text) const {
    if (mOnError && !text.empty()) mOnError(text);
  }
  // The caller's variables are written only here, before it is released.
  void Finish(int32_t state, int32_t port) {
    {
      std::lock_guard lock(mMutex);
      *mPort = port;
      *mState = state;
    }
    mReady.notify_all();
  }
  void WaitForStart() {
    std::unique_lock lock(mMutex);
    mReady.wait(lock, [this] { return *mState != 0; });
  }

 private:
  SSHTunnelSettings mSettings;
  std::function<void(std::wstring)> mOnError;
  int32_t* mPort;
  int32_t* mState;
  std::condition_variable mReady;
  std::mutex mMutex;
};

// Sockets and libssh2 handles of one run; each is released once.
struct Tunnel {
  LT::SocketHandle client = LT::kNoSocket;
  LT::SocketHandle listener = LT::kNoSocket;
  LT::SocketHandle ssh = LT::kNoSocket;
  LIBSSH2_AGENT* agent = nullptr;
  LIBSSH2_CHANNEL* channel = nullptr;
  LIBSSH2_SESSION* session = nullptr;
  std::string password;  // UTF-8, for the keyboard-interactive answer; wiped after the login
};

void Wipe(std::string& secret) {
  explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

void CloseSocket(LT::SocketHandle& socket) {
  LT::CloseSocketGracefully(std::exchange(socket, LT::kNoSocket));
}

void CloseTunnel(Tunnel& t, const std::wstring& message, std::wstring& error) {
  if (!message.empty()) error += message + L"\n";
  CloseSocket(t.client);
  CloseSocket(t.listener);
  // Blocking again, so the goodbyes wait (at most the session time-out) instead of spinning;
  // briefly when the process ends.
  if (t.session) {
    libssh2_session_set_blocking(t.session, 1);
    if (TunnelsStopping()) libssh2_session_set_timeout(t.session, 1000);
  }
  if (t.channel) {
    libssh2_channel_close(t.channel);
    libssh2_channel_free(std::exchange(t.channel, nullptr));
  }
  if (t.agent) {
    libssh2_agent_disconnect(t.agent);
    libssh2_agent_free(std::exchange(t.agent, nullptr));
  }
  if (t.session) {
    libssh2_session_disconnect_ex(t.session, SSH_DISCONNECT_BY_APPLICATION, "Client disconnecting normally", "");
    libssh2_session_free(std::exchange(t.session, nullptr));
  }
  CloseSocket(t.ssh);
  Wipe(t.password);
}

void KeyboardInteractiveResponder(const char*, int, const char*, int, int promptCount,
                                  const LIBSSH2_USERAUTH_KBDINT_PROMPT*, LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses,
                                  void** abstract) {
  AnswerKeyboardPrompts(static_cast<Tunnel*>(*abstract)->password, promptCount, responses);
}

std::string Base64(const unsigned char* bytes, size_t size) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < size; i += 3) {
    uint32_t n = bytes[i] << 16;
    if (i + 1 < size) n |= bytes[i + 1] << 8;
    if (i + 2 < size) n |= bytes[i + 2];
    const size_t digits = std::min<size_t>(4, (size - i) * 8 / 6 + 1);
    for (size_t d = 0; d < digits; ++d) out += kDigits[(n >> (18 - 6 * d)) & 63];
  }
  return out;
}

std::string Fingerprint(LIBSSH2_SESSION* session) {
  const char* hash = libssh2_hostkey_hash(session, LIBSSH2_HOSTKEY_HASH_SHA256);
  return hash ? "SHA256:" + Base64(reinterpret_cast<const unsigned char*>(hash), 32) : std::string();
}

bool InKnownHosts(LIBSSH2_SESSION* session, const SSHTunnelSettings& s, std::wstring& why) {
  LIBSSH2_KNOWNHOSTS* hosts = libssh2_knownhost_init(session);
  if (!hosts) return false;
  bool known = false;
  if (libssh2_knownhost_readfile(hosts, LT::ToUtf8String(s.knownHostsPath).c_str(), LIBSSH2_KNOWNHOST_FILE_OPENSSH) <
      0) {
    why = L"the known-hosts file " + s.knownHostsPath + L" cannot be read";
  } else {
    size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(session, &length, &type);
    known = key && libssh2_knownhost_checkp(hosts, LT::ToUtf8String(s.sshHost).c_str(), s.sshPort & 0xFFFF, key,
                                            length, LIBSSH2_KNOWNHOST_TYPE_PLAIN | LIBSSH2_KNOWNHOST_KEYENC_RAW,
                                            nullptr) == LIBSSH2_KNOWNHOST_CHECK_MATCH;
    if (!known) why = L"it is not the key the known-hosts file " + s.knownHostsPath + L" holds for it";
  }
  libssh2_knownhost_free(hosts);
  return known;
}

// Never trusts a key silently: it must match every trust source given, and one must be given.
bool HostKeyTrusted(LIBSSH2_SESSION* session, const SSHTunnelSettings& s, std::wstring& message) {
  const std::wstring seen = LT::FromUtf8(Fingerprint(session));
  std::wstring why;
  if (s.knownHostsPath.empty() && s.hostKeyFingerprint.empty()) {
    why = L"give its fingerprint as ssh_host_key, or a known-hosts file as ssh_known_hosts or in ~/.ssh/known_hosts";
  } else if (!s.hostKeyFingerprint.empty() && s.hostKeyFingerprint != seen &&
             L"SHA256:" + s.hostKeyFingerprint != seen) {
    why = L"ssh_host_key is " + s.hostKeyFingerprint;
  } else if (!s.knownHostsPath.empty()) {
    InKnownHosts(session, s, why);
  }
  if (why.empty()) return true;
  message = L"The host key of the SSH server " + s.sshHost + L" is not trusted (" + seen + L"): " + why;
  return false;
}

bool Offers(const std::wstring& methods, const wchar_t* method) {
  return methods.find(method) != std::wstring::npos;
}

void AuthenticateByPassword(const std::wstring& methods, Tunnel& t, const std::string& user) {
  if (Offers(methods, L"password")) {
    if (libssh2_userauth_password_ex(t.session, user.data(), user.size(), t.password.data(), t.password.size(),
                                     nullptr) != 0)
      throw std::wstring(L"Authentication by password failed!");
  } else if (Offers(methods, L"keyboard-interactive")) {
    if (libssh2_userauth_keyboard_interactive_ex(t.session, user.data(), user.size(), KeyboardInteractiveResponder) !=
        0)
      throw std::wstring(L"Authentication by keyboard-interactive failed!");
  } else {
    throw std::wstring(L"The authentication by password is not supported by the server!");
  }
}

void AuthenticateByAgent(Tunnel& t, const std::string& user, const std::wstring& userText) {
  if (!(t.agent = libssh2_agent_init(t.session))) throw std::wstring(L"Failure initializing ssh-agent support\n");
  if (libssh2_agent_connect(t.agent) != 0) throw std::wstring(L"Failure connecting to ssh-agent\n");
  if (libssh2_agent_list_identities(t.agent) != 0) throw std::wstring(L"Failure requesting identities to ssh-agent\n");
  libssh2_agent_publickey* identity = nullptr;
  const int got = libssh2_agent_get_identity(t.agent, &identity, nullptr);
  if (got == 1) throw std::wstring(L"Couldn't continue authentication with ssh agent\n");
  if (got < 0) throw std::wstring(L"Failure obtaining identity from ssh-agent support\n");
  if (libssh2_agent_userauth(t.agent, user.c_str(), identity) != 0)
    throw L"\tAuthentication with username " + userText + L" and public key " +
        LT::FromUtf8(identity->comment ? identity->comment : "") + L" failed!\n";
}

void AuthenticateByPublicKey(const std::wstring& methods, Tunnel& t, const SSHTunnelSettings& s,
                             const std::string& user) {
  if (!Offers(methods, L"publickey")) throw std::wstring(L"The authentication by public key is not supported by the server!");
  if (s.keyPath.find(L".ppk") != std::wstring::npos) return AuthenticateByAgent(t, user, s.sshUser);
  std::string passphrase = LT::ToUtf8String(s.passphrase);
  const int result = libssh2_userauth_publickey_fromfile_ex(t.session, user.data(), user.size(), nullptr,
                                                            LT::ToUtf8String(s.keyPath).c_str(), passphrase.c_str());
  Wipe(passphrase);
  if (const std::wstring text = SSHErrorText(result); !text.empty()) throw text;
}

bool ConnectSSHSession(zsSSHThread& worker, Tunnel& t, std::wstring& error) {
  const SSHTunnelSettings& s = worker.Settings();
  std::wstring host = LT::ResolveHostIPv4(s.sshHost);
  if (host.empty()) host = s.sshHost;
  if ((t.ssh = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) < 0) {
    t.ssh = LT::kNoSocket;
    error += L"Unable to create new socket\n";
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(s.sshPort & 0xFFFF));
  if (inet_pton(AF_INET, LT::ToUtf8String(host).c_str(), &address.sin_addr) != 1) {
    error += s.sshHost.empty() ? L"ssh=true needs ssh_host, the SSH server to reach\n" : L"Invalid host: " + s.sshHost + L"\n";
    return false;
  }
  // The send time-out also bounds connect.
  const timeval limit{worker.TimeoutMs() / 1000, 0};
  setsockopt(t.ssh, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  if (connect(t.ssh, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error += L"Can not connect to remote SSH server: " + s.sshHost + L":" + std::to_wstring(s.sshPort) + L"\n";
    return false;
  }
  if (!(t.session = libssh2_session_init_ex(nullptr, nullptr, nullptr, &t))) {
    CloseTunnel(t, L"Could not initialize SSH session!\n", error);
    return false;
  }
  libssh2_session_set_timeout(t.session, worker.TimeoutMs());
  if (const int code = libssh2_session_handshake(t.session, t.ssh); code != 0) {
    // libssh2's own words tell a port that is no SSH server ("banner") from a broken exchange.
    char* said = nullptr;
    libssh2_session_last_error(t.session, &said, nullptr, 0);
    const std::wstring reason = said && *said ? L" (" + LT::FromUtf8(said, std::strlen(said)) + L")" : L"";
    CloseTunnel(t, L"Error when starting up SSH session with " + s.sshHost + L":" + std::to_wstring(s.sshPort) + L": " +
                       std::to_wstring(code) + reason,
                error);
    return false;
  }
  std::wstring message;
  if (!HostKeyTrusted(t.session, s, message)) {
    CloseTunnel(t, message, error);
    return false;
  }
  const std::string user = LT::ToUtf8String(s.sshUser);
  const char* list = libssh2_userauth_list(t.session, user.data(), static_cast<unsigned>(user.size()));
  std::wstring methods = LT::FromUtf8(list ? list : "");
  for (auto& ch : methods) ch = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(ch)));
  if (s.password.empty() == s.keyPath.empty()) {
    CloseTunnel(t, L"Can not determine the authentication method.\nCheck password and ssh key settings.", error);
    return false;
  }
  try {
    if (!s.password.empty()) {
      t.password = LT::ToUtf8String(s.password);
      AuthenticateByPassword(methods, t, user);
      Wipe(t.password);
    } else {
      AuthenticateByPublicKey(methods, t, s, user);
    }
  } catch (const std::wstring& text) {
    CloseTunnel(t, text, error);
    return false;
  }
  return true;
}

bool OpenLocalListener(Tunnel& t, uint16_t& port, std::wstring& error) {
  if ((t.listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) < 0) {
    t.listener = LT::kNoSocket;
    CloseTunnel(t, L"Unable to create new socket", error);
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(t.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    CloseTunnel(t, L"Can't bind socket!", error);
    return false;
  }
  if (listen(t.listener, 2) != 0) {
    CloseTunnel(t, L"Can't listen a socket!", error);
    return false;
  }
  socklen_t size = sizeof address;
  if (getsockname(t.listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    CloseTunnel(t, L"The local port was not assigned.", error);
    return false;
  }
  port = ntohs(address.sin_port);
  return true;
}

// The channel from the SSH server to the database, opened before the tunnel is reported
// ready: a database the SSH server cannot reach is then the set-up's error, naming host and
// port, instead of a connector's refusal at the tunnel's own local port. The originator is the
// tunnel's local end, as the client connecting to it has not come yet.
bool OpenRemoteChannel(zsSSHThread& worker, Tunnel& t, uint16_t port, std::wstring& error) {
  const SSHTunnelSettings& s = worker.Settings();
  t.channel = libssh2_channel_direct_tcpip_ex(t.session, LT::ToUtf8String(s.remoteHost).c_str(), s.remotePort,
                                              "127.0.0.1", port);
  if (t.channel) return true;
  char* said = nullptr;
  libssh2_session_last_error(t.session, &said, nullptr, 0);
  std::wstring message = L"The SSH server could not reach " + s.remoteHost + L":" + std::to_wstring(s.remotePort);
  if (said && *said) message += L" (" + LT::FromUtf8(said, std::strlen(said)) + L")";
  CloseTunnel(t, message + L".", error);
  return false;
}

// Whether the process at the other end of a loopback connection runs as this user. Credentials
// are not passed over TCP, so the peer's socket is found in the kernel's connection table (its
// local end is the client's address, its remote end our listener's port).
bool SameUser(const sockaddr_in& client, uint16_t listenerPort) {
  FILE* table = std::fopen("/proc/net/tcp", "r");
  if (!table) return false;
  char line[512];
  bool same = false;
  while (std::fgets(line, sizeof line, table)) {
    unsigned localAddress = 0, localPort = 0, remoteAddress = 0, remotePort = 0, uid = 0;
    if (std::sscanf(line, " %*u: %8X:%4X %8X:%4X %*X %*X:%*X %*X:%*X %*X %u", &localAddress, &localPort,
                    &remoteAddress, &remotePort, &uid) != 5)
      continue;
    if (localAddress == client.sin_addr.s_addr && localPort == ntohs(client.sin_port) && remotePort == listenerPort) {
      same = uid == geteuid();
      break;
    }
  }
  std::fclose(table);
  return same;
}

// Waits, up to the time-out, for one client of this process's user; the listener is closed
// then, so nobody else reaches the authenticated session.
bool AcceptTunnelClient(zsSSHThread& worker, Tunnel& t, uint16_t port, std::wstring& error) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(worker.TimeoutMs());
  sockaddr_in address{};
  while (t.client == LT::kNoSocket) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || TunnelsStopping()) {
      CloseTunnel(t, L"No connection came to the tunnel in time.", error);
      return false;
    }
    // In slices, so that the process's end is noticed.
    pollfd wait{t.listener, POLLIN, 0};
    if (poll(&wait, 1, static_cast<int>(std::min<int64_t>(left.count(), 100))) == 0) continue;
    socklen_t size = sizeof address;
    const LT::SocketHandle client = accept(t.listener, reinterpret_cast<sockaddr*>(&address), &size);
    if (client < 0) {
      CloseTunnel(t, L"Can't accept a socket!", error);
      return false;
    }
    if (SameUser(address, port)) {
      t.client = client;
    } else {
      error += L"A connection of another user was refused.\n";
      close(client);
    }
  }
  CloseSocket(t.listener);
  libssh2_session_set_blocking(t.session, 0);
  return true;
}

// False when the channel refused the bytes.
// Waits up to 10 ms for the SSH socket to be ready the way libssh2 is waiting for it.
void WaitForSSHSocket(Tunnel& t) {
  const int directions = libssh2_session_block_directions(t.session);
  pollfd wait{t.ssh, 0, 0};
  if (directions & LIBSSH2_SESSION_BLOCK_INBOUND) wait.events |= POLLIN;
  if (directions & LIBSSH2_SESSION_BLOCK_OUTBOUND) wait.events |= POLLOUT;
  poll(&wait, 1, 10);
}

// False when the channel refused the bytes or the process ends; a server that took none of
// them for the whole time-out (it stopped reading) is a thrown text.
bool WriteToChannel(Tunnel& t, const char* bytes, ssize_t size, int timeoutMs) {
  auto stalled = std::chrono::steady_clock::now();
  for (ssize_t done = 0; done < size;) {
    const ssize_t wrote = libssh2_channel_write_ex(t.channel, 0, bytes + done, size - done);
    if (wrote == LIBSSH2_ERROR_EAGAIN) {
      if (TunnelsStopping()) return false;
      if (std::chrono::steady_clock::now() - stalled > std::chrono::milliseconds(timeoutMs))
        throw std::wstring(L"The SSH server took no data in time.");
      WaitForSSHSocket(t);
      continue;
    }
    if (wrote < 0) return false;
    done += wrote;
    stalled = std::chrono::steady_clock::now();
  }
  return true;
}

// False when the client or the channel has ended.
bool ChannelToClient(Tunnel& t, char* buffer) {
  for (;;) {
    const ssize_t got = libssh2_channel_read_ex(t.channel, 0, buffer, kBufferSize);
    if (got == LIBSSH2_ERROR_EAGAIN) return true;
    if (got < 0) return false;
    for (ssize_t done = 0; done < got;) {
      const ssize_t sent = send(t.client, buffer + done, got - done, MSG_NOSIGNAL);
      if (sent < 1) return false;
      done += sent;
    }
    if (libssh2_channel_eof(t.channel)) return false;
  }
}

void ForwardTunnelData(Tunnel& t, int timeoutMs) {
  std::vector<char> buffer(kBufferSize);
  while (!TunnelsStopping()) {
    pollfd wait{t.client, POLLIN, 0};
    const int ready = poll(&wait, 1, 10);
    if (ready < 0) throw std::wstring(L"Can't select from the socket!");
    if (ready > 0) {
      const ssize_t got = recv(t.client, buffer.data(), kBufferSize, 0);
      if (got < 0) throw std::wstring(L"Can't read data from the socket!");
      if (got == 0 || !WriteToChannel(t, buffer.data(), got, timeoutMs)) return;
    }
    if (!ChannelToClient(t, buffer.data())) return;
  }
}

void RunSSHTunnel(zsSSHThread& worker) {
  std::wstring error;
  Tunnel t;
  uint16_t port = 0;
  if (!ConnectSSHSession(worker, t, error) || !OpenLocalListener(t, port, error) ||
      !OpenRemoteChannel(worker, t, port, error)) {
    CloseTunnel(t, L"", error);
    worker.Report(error);
    worker.Finish(1, 0);
    return;
  }
  worker.Finish(2, port);
  if (AcceptTunnelClient(worker, t, port, error)) {
    try {
      ForwardTunnelData(t, worker.TimeoutMs());
    } catch (const std::wstring& text) {
      error += text + L"\n";
    }
  }
  CloseTunnel(t, L"", error);
  worker.Report(error);
}

void InitialiseLibssh2() {
  static std::once_flag once;
  std::call_once(once, [] {
    libssh2_init(0);
    std::atexit([] { libssh2_exit(); });
    WaitForTunnelsAtExit();
  });
}

}  // namespace

std::wstring SSHErrorText(int32_t code) {
  if (code >= 0 || code == LIBSSH2_ERROR_EAGAIN) return L"";
  std::wstring text = L"Authentication by public key failed!\nSSH error: " + std::to_wstring(code) + L". ";
  switch (code) {
    case LIBSSH2_ERROR_SOCKET_TIMEOUT: return text + L"Socket timeout";
    case LIBSSH2_ERROR_PUBLICKEY_UNVERIFIED: return text + L"The username/public key combination was invalid.";
    case LIBSSH2_ERROR_AUTHENTICATION_FAILED:
      return text + L"Authentication using the supplied public key was not accepted.\nMake sure the username is correct.";
    case LIBSSH2_ERROR_FILE:
      return text + L"Private key file error.\nMake sure the path to the private key and passphrase are correct.";
    case LIBSSH2_ERROR_SOCKET_SEND: return text + L"Unable to send data on socket.";
    case LIBSSH2_ERROR_ALLOC: return text + L"An internal memory allocation call failed.";
    default: return text;
  }
}

void AnswerKeyboardPrompts(const std::string& password, int promptCount, LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses) {
  if (promptCount != 1) return;
  responses[0].text = strdup(password.c_str());
  responses[0].length = responses[0].text ? static_cast<unsigned>(password.size()) : 0;
}

int32_t StartSSHTunnel(const SSHTunnelSettings& settings, std::function<void(std::wstring)> onError) {
  int32_t state = 0;
  int32_t port = 0;
  InitialiseLibssh2();
  auto worker = std::make_shared<zsSSHThread>(settings, std::move(onError), &port, &state);
  StartTunnelThread([worker] { RunSSHTunnel(*worker); });
  worker->WaitForStart();
  return port;
}

void PrepareSSHTunnelIfNeed(I_ZProjectEx* project, ConnectionParams& params, uint16_t defaultPort) {
  StGlobalEngineUnlock unlock;
  const auto ssh = params.find(L"ssh");
  if (ssh == params.end() || ssh->second.empty() || ssh->second == L"false") return;
  // "yes" or "1" would otherwise connect straight to the server, past the tunnel asked for.
  if (ssh->second != L"true") {
    throw xReportError(kTunnelFailed, String(L"The connection parameter ssh=" + ssh->second +
                                             L" is neither true nor false: ssh=true reaches the server through SSH"));
  }
  auto text = [&params](const wchar_t* key) {
    const auto found = params.find(key);
    return found == params.end() ? std::wstring() : found->second;
  };
  auto number = [&params](const wchar_t* key, int64_t fallback, int64_t low, int64_t high) {
    return static_cast<int32_t>(ReadConnectionNumber(params, key, fallback, low, high));
  };
  // A socket is a way past the tunnel: the connector would take it and reach a local server.
  if (params.count(L"socket")) {
    throw xReportError(kTunnelFailed, String(L"ssh=true reaches the server through the tunnel: leave socket out"));
  }
  SSHTunnelSettings settings;
  settings.remotePort = static_cast<uint16_t>(number(L"port", defaultPort, 1, 65535));
  settings.sshHost = text(L"ssh_host");
  settings.sshPort = number(L"ssh_port", 22, 1, 65535);
  settings.sshUser = text(L"ssh_user");
  settings.keyPath = text(L"ssh_key_path");
  settings.passphrase = text(L"ssh_passphrase");
  settings.password = text(L"ssh_password");
  settings.knownHostsPath = text(L"ssh_known_hosts");
  settings.hostKeyFingerprint = text(L"ssh_host_key");
  settings.timeoutSeconds = number(L"ssh_timeout", 30, 0, 65535);
  if (params.count(L"host")) settings.remoteHost = params[L"host"];
  ResolveSSHPaths(project, settings);
  RequireClientLibrary(gLibssh2, L"The SSH library of tunnels");
  auto reason = std::make_shared<std::wstring>();
  // Written by the thread before it releases a failed caller, so read here without a race.
  const int32_t port = StartSSHTunnel(settings, [reason](std::wstring error) { *reason = std::move(error); });
  if (port == 0) throw xReportError(kTunnelFailed, String(L"Connection failed"), String(*reason));
  params[L"host"] = L"127.0.0.1";
  params[L"port"] = std::to_wstring(port);
}

}  // namespace fbl::zsql
