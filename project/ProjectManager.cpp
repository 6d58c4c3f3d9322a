/*
 * Keeps bare project pointers in one mutex-guarded set. An entry holds no reference, so a project
 * has to leave the set before it is destroyed; ZProjectZDB does so in Close, which its destructor
 * calls.
 */
#include "project/ProjectManager.h"

namespace fbl::zsql {

ProjectManager& ProjectManager::get_ProjectManager() {
  static ProjectManager manager;
  return manager;
}

void ProjectManager::RegisterProject(const I_ZProjectEx* project) {
  std::lock_guard<std::mutex> lock(mMutex);
  mProjects.insert(project);
}

void ProjectManager::UnRegisterProject(const I_ZProjectEx* project) {
  std::lock_guard<std::mutex> lock(mMutex);
  mProjects.erase(project);
}

bool ProjectManager::IsRegistered(const I_ZProjectEx* project) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mProjects.count(project) != 0;
}

size_t ProjectManager::get_Count() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mProjects.size();
}

}  // namespace fbl::zsql
