#pragma once

#include <cstddef>
#include <mutex>
#include <set>

#include "include/zreport/Project.h"

namespace fbl::zsql {

// The process-wide registry of open projects.
class ProjectManager {
 public:
  static ProjectManager& get_ProjectManager();

  void RegisterProject(const I_ZProjectEx* project);
  // Unregistering a project that is not registered does nothing.
  void UnRegisterProject(const I_ZProjectEx* project);
  bool IsRegistered(const I_ZProjectEx* project) const;
  size_t get_Count() const;

 private:
  mutable std::mutex mMutex;
  std::set<const I_ZProjectEx*> mProjects;
};

}  // namespace fbl::zsql
