/*
 * Swaps the process-wide policy for an object's lifetime; nested scopes must end in reverse order
 * to restore correctly.
 */
#include "support/ResourcePolicyScope.h"

namespace zrtest {

// The initializer saves the old policy before the body replaces it.
ResourcePolicyScope::ResourcePolicyScope(const LT::ResourcePolicy& policy) : mBefore(LT::GetResourcePolicy()) {
  LT::SetResourcePolicy(policy);
}

ResourcePolicyScope::~ResourcePolicyScope() { LT::SetResourcePolicy(mBefore); }

LT::ResourcePolicy ResourcePolicyScope::AllowingLoopback() {
  LT::ResourcePolicy policy;
  LT::ParseAddressRange("loopback", policy.allowed);
  return policy;
}

}  // namespace zrtest
