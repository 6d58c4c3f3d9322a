#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LT {

struct ResourcePolicy;

// Bounds of one fetch, so a stalled or endless server cannot hold a report.
struct DownloadLimits {
  long connectTimeoutMs = 15000;
  long totalTimeoutMs = 60000;
  size_t maxBytes = size_t{64} << 20;
};

// The address of a connection the resource policy refused; empty when it refused none.
struct DownloadRefusal {
  std::string address;
};

// Whether the text starts with "http://" or "https://", in any case.
bool IsWebAddress(const std::wstring& text);

// Fetches the bytes behind an http or https URL (redirects followed, to http and https only).
// False for any other scheme, an HTTP status of 400 or above, a time-out, more than maxBytes
// or any transfer error; `bytes` then holds whatever arrived. Credentials are sent only when
// both the user name and the password are given.
// Every connection, a redirect's too, goes to an address the resource policy allows (the
// process's unless one is given), checked on the resolved address, and never via a proxy,
// which would hide it; nothing is fetched when the policy fetches nothing.
bool DownloadURL(std::vector<uint8_t>& bytes, const std::wstring& url, const std::wstring& user,
                 const std::wstring& password, const std::wstring& userAgent);
bool DownloadURL(std::vector<uint8_t>& bytes, const std::wstring& url, const std::wstring& user,
                 const std::wstring& password, const std::wstring& userAgent, const DownloadLimits& limits);
bool DownloadURL(std::vector<uint8_t>& bytes, const std::wstring& url, const std::wstring& user,
                 const std::wstring& password, const std::wstring& userAgent, const DownloadLimits& limits,
                 const ResourcePolicy& policy, DownloadRefusal* refusal);

}  // namespace LT
