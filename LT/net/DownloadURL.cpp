/*
 * Fetches a web address into a byte vector through libcurl, within limits of time and size. The
 * shorter overloads fill in default limits and the process's policy and end in the last one, which
 * sets up a handle and runs the transfer synchronously. During that run libcurl calls back twice
 * over: OpenAllowedSocket decides on each connection's resolved address, and Append collects the
 * body. Both work on structs in the caller's frame.
 */
#include "LT/net/DownloadURL.h"

#include <sys/socket.h>

#include <mutex>
#include <new>

#include "LT/net/ResourcePolicy.h"
#include "LT/text/Utf8.h"
#include "platform/lazy/Libcurl.h"

namespace LT {
namespace {

constexpr long kMaxRedirects = 10;
constexpr const char* kProtocols = "http,https";

struct Sink {
  std::vector<uint8_t>* bytes;
  size_t maxBytes;
};

// Takes one piece of the body. The vector starts empty and never outgrows maxBytes, so the
// subtraction below cannot wrap: with 90 of 100 bytes held, a piece of 10 is kept and one of 11
// ends the transfer.
size_t Append(char* data, size_t size, size_t count, void* closure) {
  auto* sink = static_cast<Sink*>(closure);
  const size_t n = size * count;
  // Returning less than offered stops the transfer with a write error; so does running out of
  // memory, which must not throw through libcurl.
  if (n > sink->maxBytes - sink->bytes->size()) return 0;
  try {
    sink->bytes->insert(sink->bytes->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return n;
}

// Opens the socket of each connection libcurl makes, once its address is resolved, unless the
// policy refuses that address.
struct ConnectGuard {
  const ResourcePolicy* policy;
  DownloadRefusal* refusal;
};

curl_socket_t OpenAllowedSocket(void* closure, curlsocktype, curl_sockaddr* address) {
  const auto* guard = static_cast<const ConnectGuard*>(closure);
  const sockaddr* target = &address->addr;
  if (!MayConnectTo(*guard->policy, target)) {
    // Several addresses can be refused in one fetch, through redirects or a host with more than
    // one address; the first is the one reported.
    if (guard->refusal && guard->refusal->address.empty()) guard->refusal->address = AddressText(target);
    // Tells libcurl that no socket was made, so this connection attempt fails before anything is
    // sent.
    return CURL_SOCKET_BAD;
  }
  return ::socket(address->family, address->socktype, address->protocol);
}

// `prefix` is lower-case ASCII.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    // A text shorter than the prefix is no match; this also keeps the index within the text.
    if (i >= text.size()) return false;
    const wchar_t c = (text[i] >= L'A' && text[i] <= L'Z') ? static_cast<wchar_t>(text[i] + 32) : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// Global set-up must not run in two threads at once; call_once makes concurrent first downloads
// wait until it is done.
void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Only web addresses: libcurl would also read files, mail boxes or SMB shares, and guess
// "http://" for a bare name such as "logo.png".
bool IsWebAddress(const std::wstring& url) {
  return StartsWithNoCase(url, L"http://") || StartsWithNoCase(url, L"https://");
}

bool DownloadURL(std::vector<uint8_t>& bytes, const std::wstring& url, const std::wstring& user,
                 const std::wstring& password, const std::wstring& userAgent) {
  return DownloadURL(bytes, url, user, password, userAgent, DownloadLimits{});
}

bool DownloadURL(std::vector<uint8_t>& bytes, const std::wstring& url, const std::wstring& user,
                 const std::wstring& password, const std::wstring& userAgent, const DownloadLimits& limits) {
  return DownloadURL(bytes, url, user, password, userAgent, limits, GetResourcePolicy(), nullptr);
}

bool DownloadURL(std::vector<uint8_t>& bytes, const std::wstring& url, const std::wstring& user,
                 const std::wstring& password, const std::wstring& userAgent, const DownloadLimits& limits,
                 const ResourcePolicy& policy, DownloadRefusal* refusal) {
  bytes.clear();
  // These checks come before any libcurl call, as the library is loaded lazily and may not be
  // available.
  if (!IsWebAddress(url) || !policy.fetch || !fbl::gLibcurl.Available()) return false;
  InitOnce();
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  Sink sink{&bytes, limits.maxBytes};
  // libcurl copies every text it is given.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_URL, ToUtf8String(url).c_str());
  // The second list governs redirects, so a server cannot lead the transfer on to another scheme.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kProtocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
  if (!user.empty() && !password.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, ToUtf8String(user).c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, ToUtf8String(password).c_str());
  }
  if (!userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, ToUtf8String(userAgent).c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  // Resolved names are not kept in the cache for later lookups.
  curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Ends the transfer early when the server declares a larger size; Append still counts the bytes,
  // since a reply may declare none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  // Makes a status of 400 or above a transfer error; otherwise an error page would count as a
  // successful download.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Must stay alive until curl_easy_perform returns, as libcurl keeps just its address; the same
  // holds for sink.
  ConnectGuard guard{&policy, refusal};
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, OpenAllowedSocket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &guard);
  const CURLcode result = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  return result == CURLE_OK;
}

}  // namespace LT
