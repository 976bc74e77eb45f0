// The policy keys read from the real registry, in keys of the test's own so
// that no other program in the prefix meets them.
#include "scheduler/policy_registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// HKLM\SOFTWARE is redirected for 32-bit programs on 64-bit Windows (and
// in Wine's 64-bit prefix), so a key there shows which view was read.
class PolicyRegistryTest : public testing::Test {
 protected:
  void SetUp() override { path_ = L"SOFTWARE\\MorvalenPolicyTest" + std::to_wstring(::GetCurrentProcessId()); }
  void TearDown() override {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
      for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) ::RegDeleteKeyExW(root, path_.c_str(), view, 0);
  }
  void Write(HKEY root, REGSAM view, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(root, path_.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    ::RegCloseKey(key);
  }
  void WriteDword(HKEY root, REGSAM view, const char* name, DWORD value) {
    Write(root, view, name, REG_DWORD, &value, sizeof value);
  }

  std::wstring path_;
};

const int kHour1 = SlotValueIndex(0, SLOT_HOUR);
const int kMode2 = SlotValueIndex(1, SLOT_ACTION);

TEST_F(PolicyRegistryTest, WithoutKeysNothingIsManaged) {
  PolicyRegistry registry(path_.c_str());
  EXPECT_EQ(ReadPolicy(registry).managed, 0u);
}

TEST_F(PolicyRegistryTest, MachineOverUserAsDwords) {
  WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "Hour", 21);
  WriteDword(HKEY_CURRENT_USER, KEY_WOW64_64KEY, "Hour", 6);
  WriteDword(HKEY_CURRENT_USER, KEY_WOW64_64KEY, "Mode2", 0xFFFFFFFF);
  WriteDword(HKEY_CURRENT_USER, KEY_WOW64_64KEY, "AllowExit", 0);
  PolicyRegistry registry(path_.c_str());
  const PolicySet policy = ReadPolicy(registry);
  EXPECT_EQ(policy.values[kHour1], 21);
  EXPECT_EQ(policy.values[kMode2], END_NONE);
  EXPECT_FALSE(ExitAllowed(policy));
  EXPECT_FALSE(IsManaged(policy, POLICY_TIMER_WATCH));
}

TEST_F(PolicyRegistryTest, AValueOfAnotherTypeIsNotSet) {
  const char text[] = "21";
  Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, "Hour", REG_SZ, text, sizeof text);
  const unsigned long long wide = 21;
  Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, "Min", REG_QWORD, &wide, sizeof wide);
  const BYTE shortDword[2] = {21, 0};
  Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, "Mode", REG_DWORD, shortDword, sizeof shortDword);
  PolicyRegistry registry(path_.c_str());
  EXPECT_EQ(ReadPolicy(registry).managed, 0u);
}

TEST_F(PolicyRegistryTest, ReadsTheSixtyFourBitView) {
  WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "Hour", 5);
  WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "Min", 45);
  PolicyRegistry registry(path_.c_str());
  const PolicySet policy = ReadPolicy(registry);
  EXPECT_TRUE(IsManaged(policy, SlotValueIndex(0, SLOT_MINUTE)));
  BOOL wow64 = FALSE;
  ::IsWow64Process(::GetCurrentProcess(), &wow64);
  // On 32-bit Windows there is one view, and both writes went to it.
  if (wow64) EXPECT_FALSE(IsManaged(policy, kHour1)) << "the 32-bit view's own key is not read";
}

}  // namespace
