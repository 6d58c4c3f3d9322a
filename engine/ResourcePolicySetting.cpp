/*
 * Copies the caller's policy into the LT form and installs it as the last step, so a folder or
 * address range that fails leaves the policy in force as it was.
 */
#include <cstdlib>

#include "LT/net/ResourcePolicy.h"
#include "include/zreport/ResourcePolicy.h"

namespace fbl::zsql {
namespace {

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool ZReport_SetResourcePolicy(const ZResourcePolicy& policy, std::string* error) {
  LT::ResourcePolicy taken;
  taken.anyFolder = policy.anyFolder;
  taken.fetch = policy.fetchAddresses;
  taken.fetchSeconds = policy.fetchSeconds;
  taken.baseFolder = policy.baseFolder;
  for (const std::string& folder : policy.folders) {
    // Files are compared by their real paths, so the folders are too.
    char* real = ::realpath(folder.c_str(), nullptr);
    // realpath also fails for a folder that exists but can't be reached, and the whole setting is
    // then given up.
    if (!real) return Fail(error, "the folder \"" + folder + "\" does not exist");
    taken.folders.emplace_back(real);
    // realpath with a null buffer returns malloc'd memory, which has to be released with free.
    std::free(real);
  }
  for (const std::string& range : policy.allowedAddresses) {
    if (!LT::ParseAddressRange(range, taken.allowed)) {
      return Fail(error, "\"" + range + "\" is no address range (loopback, link-local, private, ADDRESS[/PREFIX])");
    }
  }
  LT::SetResourcePolicy(taken);
  return true;
}

}  // namespace fbl::zsql
