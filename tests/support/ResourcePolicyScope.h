#pragma once

#include "LT/net/ResourcePolicy.h"

namespace zrtest {

// Sets the process's resource policy for one test and puts the one before back afterwards.
class ResourcePolicyScope {
 public:
  explicit ResourcePolicyScope(const LT::ResourcePolicy& policy);
  ~ResourcePolicyScope();
  ResourcePolicyScope(const ResourcePolicyScope&) = delete;
  ResourcePolicyScope& operator=(const ResourcePolicyScope&) = delete;

  // The default policy with loopback addresses allowed: tests fetch from loopback servers,
  // which the default refuses.
  static LT::ResourcePolicy AllowingLoopback();

 private:
  LT::ResourcePolicy mBefore;
};

}  // namespace zrtest
