#include "scheduler/core/slot_logic.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <string>
#include <vector>

#include "scheduler/core/texts.h"
#include "tests/support/memory_profile.h"

namespace {

const CharRule kCp932 = CharRule::CodePage932();

TEST(ViewOfSlot, ShowsEveryValueAsRead) {
  // clang-format off
  const struct {
    ScheduleSlot slot;
    int check;
    const char* hour;
    const char* minute;
    int selection;
  } cases[] = {
      {{0, 0, 0, 0}, 0, "0", "0", 0},  // a missing file: all keys read 0
      {{1, 23, 30, 2}, 1, "23", "30", 2},
      {{1, 7, 0, 1}, 1, "7", "0", 1},
      {{0, 99, -5, 0}, 0, "99", "-5", 0},
      {{1, 1234, 59, 5}, 1, "1234", "59", -1},  // four digits shown whole
      {{1, 0, 0, -1}, 1, "0", "0", -1},         // "nothing selected" as written
      {{1, 0, 0, 3}, 1, "0", "0", -1},
      {{1, 0, 0, -2}, 1, "0", "0", -1},
      {{7, 0, 0, 0}, 1, "0", "0", 0},   // a hand-edited enabled value is on, as the schedule counts it
      {{-1, 0, 0, 0}, 1, "0", "0", 0},
      {{1, INT32_MIN, INT32_MAX, INT32_MIN}, 1, "-2147483648", "2147483647", -1},
  };
  // clang-format on
  for (const auto& c : cases) {
    const SlotView view = ViewOfSlot(c.slot);
    SCOPED_TRACE(testing::Message() << "slot " << c.slot.enabled << "," << c.slot.hour << "," << c.slot.minute << ","
                                    << c.slot.action);
    EXPECT_EQ(view.check, c.check);
    EXPECT_STREQ(view.hourText, c.hour);
    EXPECT_STREQ(view.minuteText, c.minute);
    EXPECT_EQ(view.selection, c.selection);
    EXPECT_EQ(view.dependentsEnabled, c.check != 0);
  }
}

TEST(DependentsEnabled, FollowsTheCheckBox) {
  EXPECT_FALSE(DependentsEnabled(0));
  EXPECT_TRUE(DependentsEnabled(1));
  EXPECT_TRUE(DependentsEnabled(2));  // an indeterminate state is not "off"
}

TEST(TextsOfSlot, WritesTheControlsAsTheyStand) {
  const struct {
    SlotControls controls;
    const char* enabled;
    const char* hour;
    const char* minute;
    const char* action;
  } cases[] = {
      {{1, "23", "30", 2}, "1", "23", "30", "2"},
      {{0, "0", "0", 0}, "0", "0", "0", "0"},
      {{0, "7", "07", 1}, "0", "7", "07", "1"},
      {{1, "1234", "0", 0}, "1", "123", "0", "0"},  // cut to the first three bytes
      {{1, "", "", -1}, "1", "", "", "-1"},         // emptied fields, nothing selected
      {{0, "ab", "7x", 2}, "0", "ab", "7x", "2"},   // never validated
      {{1, "-5", "99", 1}, "1", "-5", "99", "1"},
      {{1, "-12", "-123", 0}, "1", "-12", "-12", "0"},
      {{1, " 7", "+5", 0}, "1", " 7", "+5", "0"},
  };
  for (const auto& c : cases) {
    const SlotTexts texts = TextsOfSlot(c.controls, kCp932);
    SCOPED_TRACE(testing::Message() << "hour \"" << c.controls.hourText << "\" minute \"" << c.controls.minuteText
                                    << "\"");
    EXPECT_STREQ(texts.enabled, c.enabled);
    EXPECT_STREQ(texts.hour, c.hour);
    EXPECT_STREQ(texts.minute, c.minute);
    EXPECT_STREQ(texts.action, c.action);
  }
}

// The sources are UTF-8 and built as code page 932, so these literals are
// the bytes the dialog's fields give.
TEST(CutLength, NeverSplitsADoubleByteCharacter) {
  // clang-format off
  const struct {
    const char* text;
    const char* kept;
  } cases[] = {
      {"12時", "12"},      // the third byte would be a lone lead byte
      {"1時", "1時"},      // exactly three bytes
      {"時", "時"},
      {"時分", "時"},
      {"１２", "１"},      // full-width digits are two bytes each
      {"ｱｲｳｴ", "ｱｲｳ"},  // half-width katakana are single bytes
      {"aｱ時", "aｱ"},
      {"abcd", "abc"},
      {"ab", "ab"},
      {"", ""},
      {"\x81", "\x81"},        // a lone lead byte at the end is kept as it is
      {"ab\x81", "ab\x81"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(std::string(c.text, CutLength(kCp932, c.text, kFieldTextMaxBytes)), c.kept);
  }
  // A trail byte may be the backslash; it must not be taken for a character.
  EXPECT_EQ(CutLength(kCp932, "1ソ", kFieldTextMaxBytes), 3u);
}

TEST(ShownThenWritten, KeepsWhatTheFileHeldExceptTheCut) {
  // A slot left as it was shown is written back as it was read, but for a
  // hour of four digits and an action outside the list.
  const ScheduleSlot read = {1, 1234, 7, 5};
  const SlotView view = ViewOfSlot(read);
  const SlotTexts texts = TextsOfSlot({view.check, view.hourText, view.minuteText, view.selection}, kCp932);
  EXPECT_STREQ(texts.enabled, "1");
  EXPECT_STREQ(texts.hour, "123");
  EXPECT_STREQ(texts.minute, "7");
  EXPECT_STREQ(texts.action, "-1");
}

SlotTexts Texts(const char* enabled, const char* hour, const char* minute, const char* action) {
  SlotTexts texts = {};
  snprintf(texts.enabled, sizeof texts.enabled, "%s", enabled);
  snprintf(texts.hour, sizeof texts.hour, "%s", hour);
  snprintf(texts.minute, sizeof texts.minute, "%s", minute);
  snprintf(texts.action, sizeof texts.action, "%s", action);
  return texts;
}

TEST(WriteSlotTexts, WritesTheTwelveKeysInOrder) {
  MemoryProfile profile;
  const SlotTexts texts[kSlotCount] = {Texts("1", "23", "30", "2"), Texts("0", "7", "0", "1"),
                                       Texts("0", "", "ab", "-1")};
  EXPECT_EQ(WriteSlotTexts(profile, texts), nullptr);
  const std::vector<MemoryProfile::Entry> expected = {
      {"ExecCheck", "1"}, {"Hour", "23"}, {"Min", "30"},       {"Mode", "2"}, {"ExecCheck2", "0"}, {"Hour2", "7"},
      {"Min2", "0"},      {"Mode2", "1"}, {"ExecCheck3", "0"}, {"Hour3", ""}, {"Min3", "ab"},      {"Mode3", "-1"}};
  ASSERT_EQ(profile.writes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(profile.writes[i].key, expected[i].key) << i;
    EXPECT_EQ(profile.writes[i].value, expected[i].value) << i;
  }
  // An emptied field reads back as the default, ab as 0.
  EXPECT_EQ(profile.ReadInt("Hour3", 9), 9);
  EXPECT_EQ(profile.ReadInt("Min3", 9), 0);
}

// Fails from the nth write on, as a file that became unwritable would.
class FailingProfile : public MemoryProfile {
 public:
  explicit FailingProfile(size_t failFrom) : failFrom_(failFrom) {}
  bool WriteText(const char* key, const char* text) override {
    attempts.push_back(key);
    if (attempts.size() > failFrom_) return false;
    return MemoryProfile::WriteText(key, text);
  }
  std::vector<std::string> attempts;

 private:
  size_t failFrom_;
};

TEST(WriteSlotTexts, StopsAtTheFirstFailureAndNamesIt) {
  const SlotTexts texts[kSlotCount] = {Texts("1", "1", "2", "0"), Texts("1", "3", "4", "1"), Texts("1", "5", "6", "2")};
  const struct {
    size_t failFrom;
    const char* failedKey;
  } cases[] = {{0, "ExecCheck"}, {1, "Hour"}, {5, "Hour2"}, {11, "Mode3"}};
  for (const auto& c : cases) {
    FailingProfile profile(c.failFrom);
    const char* failed = WriteSlotTexts(profile, texts);
    ASSERT_NE(failed, nullptr) << c.failFrom;
    EXPECT_STREQ(failed, c.failedKey);
    EXPECT_EQ(profile.writes.size(), c.failFrom) << "every write before the failure went through";
    EXPECT_EQ(profile.attempts.size(), c.failFrom + 1) << "nothing is tried after the failure";
  }
  MemoryProfile refusing;
  refusing.failWrites = true;
  EXPECT_STREQ(WriteSlotTexts(refusing, texts), "ExecCheck");
}

TEST(EditableControls, UnderASchedulePolicyOrAFileThatCannotBeWrittenNothingAndOtherwiseTheCheckBoxDecides) {
  PolicySet hour = {};
  hour.managed = 1u << SlotValueIndex(1, SLOT_HOUR);
  PolicySet watch = {};
  watch.managed = 1u << POLICY_TIMER_WATCH;
  // clang-format off
  const struct {
    const PolicySet& policy;
    bool writable;
    int checkState;
    bool check, dependents;
    const char* notice;
  } rows[] = {
      {PolicySet(), true,  1, true,  true,  nullptr},
      {PolicySet(), true,  0, true,  false, nullptr},
      {watch,       true,  1, true,  true,  nullptr},  // a switch's policy leaves the slots alone
      {hour,        true,  1, false, false, texts::kScheduleManaged},  // one managed value holds every slot
      {hour,        true,  0, false, false, texts::kScheduleManaged},
      {PolicySet(), false, 1, false, false, texts::kScheduleReadOnly},
      {PolicySet(), false, 0, false, false, texts::kScheduleReadOnly},
      {watch,       false, 1, false, false, texts::kScheduleReadOnly},
      {hour,        false, 1, false, false, texts::kScheduleManaged},  // the policy's line before the file's
  };
  // clang-format on
  for (const auto& row : rows) {
    const SlotLocks locks = EditableControls(row.policy, row.writable, row.checkState);
    SCOPED_TRACE(testing::Message() << "managed " << row.policy.managed << " writable " << row.writable << " check "
                                    << row.checkState);
    EXPECT_EQ(locks.check, row.check);
    EXPECT_EQ(locks.dependents, row.dependents);
    EXPECT_EQ(SlotsLocked(row.policy, row.writable), !row.check);
    EXPECT_STREQ(SlotsNotice(row.policy, row.writable), row.notice);
  }
}

}  // namespace
