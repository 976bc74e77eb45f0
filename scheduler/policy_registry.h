// The policy keys of the registry, below HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER.
#pragma once
#include "scheduler/core/policy.h"

class PolicyRegistry : public PolicyStore {
 public:
  // path: below each root; the program's is kPolicyKeyPath, tests name their own.
  explicit PolicyRegistry(const wchar_t* path = kPolicyKeyPath) : path_(path) {}
  PolicyKeyValues ReadScope(PolicyScope scope) override;

 private:
  const wchar_t* path_;
};
