#include "scheduler/policy_registry.h"

#include "winsvc/registry.h"

PolicyKeyValues PolicyRegistry::ReadScope(PolicyScope scope) {
  PolicyKeyValues values = {};
  const winsvc::RegistryKey key(scope == POLICY_MACHINE ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, path_);
  // Without a key, as almost everywhere, no value is asked for.
  if (!key.IsOpen()) return values;
  for (int i = 0; i < kPolicyValueCount; ++i) {
    DWORD value = 0;
    if (!key.ReadDword(PolicyValueName(i), &value)) continue;
    values.present |= 1u << i;
    values.values[i] = value;
  }
  return values;
}
