/*
 * Decides which socket addresses may be connected to and which real file paths may be read, and
 * keeps the process-wide policy that answers both. An address of either family is turned into 16
 * bytes, IPv4 in its mapped form, so one prefix test serves the built-in blocks and the ranges
 * parsed from text. Ranges the policy allows are tested before the refused blocks, so they can
 * open a part of one. The policy is copied in and out under a mutex: a caller works on its own
 * snapshot, which a later change does not reach.
 */
#include "LT/net/ResourcePolicy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <charconv>
#include <cstring>
#include <mutex>

namespace LT {
namespace {

// The IPv4-mapped form of a.b.c.d/prefix.
AddressRange V4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int prefix) {
  AddressRange r;
  r.bytes[10] = r.bytes[11] = 0xFF;
  r.bytes[12] = a, r.bytes[13] = b, r.bytes[14] = c, r.bytes[15] = d;
  r.prefix = 96 + prefix;
  return r;
}

// Only the first two bytes and the last can be set, which is enough for blocks such as fe80::/10
// and for ::1.
AddressRange V6(uint8_t first, uint8_t second, int prefix, uint8_t last = 0) {
  AddressRange r;
  r.bytes[0] = first, r.bytes[1] = second, r.bytes[15] = last;
  r.prefix = prefix;
  return r;
}

// "This host" (0.0.0.0 and ::) reaches the machine itself like loopback does.
const std::vector<AddressRange>& Loopback() {
  static const std::vector<AddressRange> ranges = {V4(127, 0, 0, 0, 8), V4(0, 0, 0, 0, 8), V6(0, 0, 128, 1),
                                                   V6(0, 0, 128)};
  return ranges;
}

const std::vector<AddressRange>& LinkLocal() {
  static const std::vector<AddressRange> ranges = {V4(169, 254, 0, 0, 16), V6(0xFE, 0x80, 10)};
  return ranges;
}

// Private networks, shared (carrier) address space, unique local IPv6, and the multicast and
// broadcast blocks no fetch has business with.
const std::vector<AddressRange>& Private() {
  static const std::vector<AddressRange> ranges = {V4(10, 0, 0, 0, 8),   V4(172, 16, 0, 0, 12), V4(192, 168, 0, 0, 16),
                                                   V4(100, 64, 0, 0, 10), V4(224, 0, 0, 0, 4),  V4(240, 0, 0, 0, 4),
                                                   V6(0xFC, 0, 7),        V6(0xFF, 0, 8)};
  return ranges;
}

bool Contains(const AddressRange& range, const uint8_t* bytes) {
  const int whole = range.prefix / 8, rest = range.prefix % 8;
  if (std::memcmp(range.bytes, bytes, static_cast<size_t>(whole)) != 0) return false;
  // A prefix of 128 ends here, so byte 16, past the end of the array, is not read.
  if (rest == 0) return true;
  // For fe80::/10 one whole byte is compared, then two bits with mask 0xC0: a second byte of 0xBF
  // still matches, 0xC0 does not.
  const uint8_t mask = static_cast<uint8_t>(0xFF << (8 - rest));
  return (range.bytes[whole] & mask) == (bytes[whole] & mask);
}

bool AnyContains(const std::vector<AddressRange>& ranges, const uint8_t* bytes) {
  for (const AddressRange& r : ranges) {
    if (Contains(r, bytes)) return true;
  }
  return false;
}

// The 16 bytes of an IPv4 or IPv6 socket address; false for other families.
bool AddressBytes(const sockaddr* address, uint8_t out[16]) {
  if (!address) return false;
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    std::memset(out, 0, 16);
    out[10] = out[11] = 0xFF;
    // The socket holds the address in network order, so a plain copy puts a.b.c.d into bytes 12 to
    // 15.
    std::memcpy(out + 12, &v4->sin_addr, 4);
    return true;
  }
  if (address->sa_family == AF_INET6) {
    std::memcpy(out, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, 16);
    return true;
  }
  return false;
}

bool ParseAddress(const std::string& text, AddressRange& range, int& maxPrefix) {
  in_addr v4{};
  in6_addr v6{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    // Taken for its mapped lead and its prefix of 128; the zero address is overwritten next.
    range = V4(0, 0, 0, 0, 32);
    std::memcpy(range.bytes + 12, &v4, 4);
    maxPrefix = 32;
    return true;
  }
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    std::memcpy(range.bytes, &v6, 16);
    // A mapped address written as IPv6 text comes through here, so a prefix after it counts over
    // all 128 bits.
    range.prefix = maxPrefix = 128;
    return true;
  }
  return false;
}

std::mutex gPolicyMutex;
ResourcePolicy& ProcessPolicy() {
  static ResourcePolicy policy;
  return policy;
}

}  // namespace

bool ParseAddressRange(const std::string& text, std::vector<AddressRange>& out) {
  const std::pair<const char*, const std::vector<AddressRange>&> named[] = {
      {"loopback", Loopback()}, {"link-local", LinkLocal()}, {"private", Private()}};
  for (const auto& [name, ranges] : named) {
    if (text == name) {
      out.insert(out.end(), ranges.begin(), ranges.end());
      return true;
    }
  }
  const size_t slash = text.find('/');
  AddressRange range;
  int maxPrefix = 0;
  if (!ParseAddress(text.substr(0, slash), range, maxPrefix)) return false;
  if (slash != std::string::npos) {
    int prefix = -1;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + slash + 1, end, prefix);
    // The number must reach the end of the text: "/8x" stops early, "/" alone is an error, and a
    // minus sign parses but fails the range test.
    if (error != std::errc() || stop != end || prefix < 0 || prefix > maxPrefix) return false;
    // Shifts the prefix to the 128-bit form: 128 - 32 + 8 = 104 for an IPv4 /8, while an IPv6
    // prefix stays as written.
    range.prefix = range.prefix - maxPrefix + prefix;
  }
  out.push_back(range);
  return true;
}

bool MayConnectTo(const ResourcePolicy& policy, const sockaddr* address) {
  uint8_t bytes[16];
  // An address of another family cannot be judged, so it is refused.
  if (!AddressBytes(address, bytes)) return false;
  if (AnyContains(policy.allowed, bytes)) return true;
  return !AnyContains(Loopback(), bytes) && !AnyContains(LinkLocal(), bytes) && !AnyContains(Private(), bytes);
}

std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address && address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address && address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  }
  return text;
}

// Compares text only, so links and ".." must be resolved in the path beforehand.
bool MayReadFile(const ResourcePolicy& policy, const std::string& realPath) {
  if (policy.anyFolder) return true;
  for (const std::string& folder : policy.folders) {
    if (folder.empty() || realPath.size() <= folder.size() || realPath.compare(0, folder.size(), folder) != 0) continue;
    // The match must end at a folder boundary: "/data" covers "/data/a.png" but not
    // "/database/a.png". A folder that ends in a slash, such as "/", brings its own boundary.
    if (folder.back() == '/' || realPath[folder.size()] == '/') return true;
  }
  return false;
}

void SetResourcePolicy(const ResourcePolicy& policy) {
  std::lock_guard<std::mutex> lock(gPolicyMutex);
  ProcessPolicy() = policy;
}

ResourcePolicy GetResourcePolicy() {
  std::lock_guard<std::mutex> lock(gPolicyMutex);
  return ProcessPolicy();
}

}  // namespace LT
