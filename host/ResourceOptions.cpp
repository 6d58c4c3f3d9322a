#include "host/ResourceOptions.h"

#include <filesystem>

#include "host/HostError.h"
#include "include/zreport/ResourcePolicy.h"

namespace zrhost {

void ApplyResourcePolicy(const RenderOptions& options) {
  fbl::zsql::ZResourcePolicy policy;
  policy.anyFolder = false;
  std::error_code ec;
  // A definition stored in a project lives beside the project file.
  const std::filesystem::path definition =
      std::filesystem::absolute(options.definition.empty() ? options.project : options.definition, ec);
  // A definition that is not there is reported as such by the run.
  if (!ec && std::filesystem::is_directory(definition.parent_path(), ec)) {
    policy.folders.push_back(definition.parent_path().string());
    policy.baseFolder = definition.parent_path().string();
  }
  policy.folders.push_back(std::filesystem::current_path().string());
  policy.folders.insert(policy.folders.end(), options.allowedPaths.begin(), options.allowedPaths.end());
  policy.fetchAddresses = !options.offline;
  policy.allowedAddresses = options.allowedAddresses;
  std::string error;
  if (!fbl::zsql::ZReport_SetResourcePolicy(policy, &error)) throw UsageError("--allow-path or --allow-address: " + error);
}

}  // namespace zrhost
