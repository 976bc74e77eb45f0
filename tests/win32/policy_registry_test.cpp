// The policy keys read from the real registry, in keys of the test's own so
// that no other program in the prefix meets them.
#include "scheduler/policy_registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "winsvc/registry.h"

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

// Four bytes are not yet a DWORD: only the type says so. A big-endian DWORD
// holds the same number in the other byte order, so it is refused too.
TEST_F(PolicyRegistryTest, OnlyADwordsTypeReadsAsADword) {
  const BYTE bytes[4] = {21, 0, 0, 0};
  // clang-format off
  const struct {
    const char* name;
    DWORD type;
    bool read;
  } cases[] = {
      {"dword",      REG_DWORD,            true},
      {"binary",     REG_BINARY,           false},
      {"big-endian", REG_DWORD_BIG_ENDIAN, false},
      {"none",       REG_NONE,             false},
      {"text",       REG_SZ,               false},
      {"expandable", REG_EXPAND_SZ,        false},
      {"texts",      REG_MULTI_SZ,         false},
  };
  // clang-format on
  for (const auto& c : cases) Write(HKEY_CURRENT_USER, KEY_WOW64_64KEY, c.name, c.type, bytes, sizeof bytes);
  const winsvc::RegistryKey key(HKEY_CURRENT_USER, path_.c_str());
  for (const auto& c : cases) {
    DWORD value = 0;
    EXPECT_EQ(key.ReadDword(c.name, &value), c.read) << c.name;
    if (c.read) EXPECT_EQ(value, 21u);
  }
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

// The program's own key, written where an administrator's tool writes it:
// the path spelled here by hand, below both roots, in the 64-bit view. Unlike
// the rest of HKLM\SOFTWARE, SOFTWARE\Policies is one key in both views from
// Windows 7 on ("Registry Keys Affected by WOW64", learn.microsoft.com), so a
// 32-bit tool's write counts too. The frames of other test programs read this
// key, so ctest runs this alone.
class PolicyKeyPath : public testing::Test {
 protected:
  void SetUp() override {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
      for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        HKEY key = nullptr;
        if (::RegOpenKeyExW(root, kPath, 0, KEY_READ | view, &key) != ERROR_SUCCESS) continue;
        ::RegCloseKey(key);
        GTEST_SKIP() << "a policy of the machine's own is set: left alone";
      }
    owned_ = true;
  }
  void TearDown() override {
    if (!owned_) return;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
      for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) ::RegDeleteKeyExW(root, kPath, view, 0);
  }
  void WriteDword(HKEY root, REGSAM view, const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(root, kPath, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    ::RegCloseKey(key);
  }

  static constexpr const wchar_t* kPath = L"SOFTWARE\\Policies\\Morvalen";
  bool owned_ = false;
};

TEST_F(PolicyKeyPath, TheProgramReadsItsKeyBelowBothRootsInTheSixtyFourBitView) {
  WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "Hour", 21);
  WriteDword(HKEY_CURRENT_USER, KEY_WOW64_64KEY, "Min", 45);
  WriteDword(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "Mode", END_POWER_OFF);
  PolicyRegistry registry;
  const PolicySet policy = ReadPolicy(registry);
  EXPECT_EQ(policy.values[kHour1], 21) << "the machine's key";
  EXPECT_EQ(policy.values[SlotValueIndex(0, SLOT_MINUTE)], 45) << "the user's key";
  EXPECT_EQ(policy.values[SlotValueIndex(0, SLOT_ACTION)], END_POWER_OFF) << "the 32-bit view's write is the same key";
}

}  // namespace
