#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LT {

// Bounds of one fetch, so a stalled or endless server cannot hold a report.
struct DownloadLimits {
  long connectTimeoutMs = 15000;
  long totalTimeoutMs = 60000;
  size_t maxBytes = size_t{64} << 20;
};

// Fetches the bytes behind an http or https URL (redirects followed, to http and https only).
// False for any other scheme, an HTTP status of 400 or above, a time-out, more than maxBytes
// or any transfer error; `bytes` then holds whatever arrived. Credentials are sent only when
// both the user name and the password are given.
bool DownloadURL(std::vector<uint8_t>& bytes, const std::wstring& url, const std::wstring& user,
                 const std::wstring& password, const std::wstring& userAgent);
bool DownloadURL(std::vector<uint8_t>& bytes, const std::wstring& url, const std::wstring& user,
                 const std::wstring& password, const std::wstring& userAgent, const DownloadLimits& limits);

}  // namespace LT
