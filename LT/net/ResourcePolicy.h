#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

namespace LT {

// A block of addresses: IPv4 ones are held as IPv4-mapped IPv6 addresses, so one test
// covers both families.
struct AddressRange {
  uint8_t bytes[16] = {};
  int prefix = 0;  // leading bits that must match, 0 to 128
};

// Which local files and web addresses the engine reads when a definition or its data names
// them (pictures, content fetched from an address). Data can name anything, so the host
// says what is fair: the folders files may come from, whether addresses are fetched at all,
// and which of the ranges refused by default (loopback, link-local, private) it allows.
struct ResourcePolicy {
  bool anyFolder = true;             // false: files only under `folders`
  std::vector<std::string> folders;  // real paths (links resolved)
  bool fetch = true;                 // http and https addresses
  std::vector<AddressRange> allowed; // refused ranges allowed all the same
  uint32_t fetchSeconds = 60;        // all the fetches of one report run together
  std::string baseFolder;            // relative file paths are looked for here first, then in the current folder
};

// Adds the ranges a text names: "loopback", "link-local", "private", an IPv4 or IPv6
// address, or either with "/PREFIX". False, adding nothing, for any other text.
bool ParseAddressRange(const std::string& text, std::vector<AddressRange>& out);
// Public addresses, and refused ones the policy allows.
bool MayConnectTo(const ResourcePolicy& policy, const sockaddr* address);
// The address as text ("127.0.0.1", "::1"); empty for other families.
std::string AddressText(const sockaddr* address);
// Whether a real path (links resolved) lies in a folder the policy allows.
bool MayReadFile(const ResourcePolicy& policy, const std::string& realPath);

// The policy of the process, which reports take when their run starts. Until the host sets
// one: files from any folder, public addresses, 60 seconds of fetching per run.
void SetResourcePolicy(const ResourcePolicy& policy);
ResourcePolicy GetResourcePolicy();

}  // namespace LT
