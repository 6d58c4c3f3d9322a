/*
 * Asks CUPS for its queues and the default one, and finds out whether the server answers at all.
 * Each of these functions first checks that libcups is available and returns an empty result when
 * it is not.
 */
#include "platform/lazy/Libcups.h"
#include "platform/print/Printers.h"

#include <cstring>
#include <string>

#include "platform/shared/Utf8Codec.h"

namespace fbl {
namespace {

std::wstring Wide(const char* utf8) {
  std::wstring out;
  if (utf8) utf8::Decode(utf8, std::strlen(utf8), out);
  return out;
}

}  // namespace

std::vector<std::wstring> GetPrintersNames() {
  if (!gLibcups.Available()) return {};
  cups_dest_t* dests = nullptr;
  const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  std::vector<std::wstring> names;
  for (int i = 0; i < count; ++i) {
    // Instances are option sets of a queue, not printers of their own.
    if (!dests[i].instance) names.push_back(Wide(dests[i].name));
  }
  // The names were decoded into strings of their own, so the list can go.
  cupsFreeDests(count, dests);
  return names;
}

namespace print {

std::string UnansweredServer() {
  if (!gLibcups.Available()) return std::string();
  // Connects in blocking mode but gives up after 5000 milliseconds.
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (http) {
    httpClose(http);
    return std::string();
  }
  const std::string server = cupsServer();
  // A server given as a path is a local socket and has no port to show.
  const std::string where = !server.empty() && server.front() == '/' ? server : server + ":" + std::to_string(ippPort());
  return "the printing system's server " + where + " does not answer";
}

}  // namespace print

std::wstring GetDefaultSystemPrinter() {
  if (!gLibcups.Available()) return std::wstring();
  // A null name asks for the default destination.
  cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
  if (!dest) return std::wstring();
  std::wstring name = Wide(dest->name);
  cupsFreeDests(1, dest);
  return name;
}

}  // namespace fbl
