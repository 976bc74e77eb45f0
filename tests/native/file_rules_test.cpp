// The rules the guarded file operations decide by, without a window system.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "common/file_rules.h"

namespace {

using Text = std::u16string;

TEST(TemporaryName, FormsThePrefixAndFourUpperCaseDigits) {
  const struct {
    uint32_t unique;
    Text name;
  } cases[] = {
      {0, u"~mv0000"},
      {0xBEEF, u"~mvBEEF"},
      // Only the low 16 bits: a tick count wraps into the same names.
      {0x12345678, u"~mv5678"},
      {0xFFFFFFFF, u"~mvFFFF"},
  };
  for (const auto& c : cases) {
    char16_t name[files::kTemporaryNameLength + 1];
    memset(name, 0x55, sizeof name);
    files::FormTemporaryName(c.unique, name);
    EXPECT_EQ(Text(name), c.name) << c.unique;
    EXPECT_TRUE(files::IsTemporaryName(name)) << c.unique;
  }
}

// A folder search for ~mv???? also gives shorter names, and short (8.3)
// names; only exactly our form is ours to delete.
TEST(TemporaryName, IsKnownByExactlyItsForm) {
  const struct {
    Text name;
    bool ours;
  } cases[] = {
      {u"~mv0000", true},  {u"~mv09AF", true},   {u"~mv", false},         {u"~mv00", false},
      {u"~mv000", false},  {u"~mv00000", false}, {u"~mv0000.exe", false}, {u"~mv0000~", false},
      {u"~mvbeef", false}, {u"~MV0000", false},  {u"~mv00G0", false},     {u"~mv 000", false},
      {u"~mw0000", false}, {u"x~mv0000", false}, {u"~MV000~1", false},    {u"~mv\uFF10000", false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(files::IsTemporaryName(c.name.c_str()), c.ours) << c.name.size();
}

// Tags from Microsoft's table of reparse tags: only those with the name
// surrogate bit stand for a name elsewhere.
TEST(ReparseTag, OnlyNameSurrogatesAreLinks) {
  const struct {
    const char* name;
    uint32_t tag;
    bool link;
  } cases[] = {
      {"mount point (junction)", 0xA0000003, true},
      {"symbolic link", 0xA000000C, true},
      {"WSL symbolic link", 0xA000001D, true},
      {"projected file system", 0x9000001C, false},
      {"deduplicated file", 0x80000013, false},
      {"single-instance store", 0x80000007, false},
      {"cloud file", 0x9000001A, false},
      {"cloud file, another", 0x9000601A, false},
      {"app execution alias", 0x8000001B, false},
      {"hierarchical storage", 0xC0000004, false},
      {"WOF compressed file", 0x80000017, false},
      {"the name surrogate bit alone", 0x20000000, true},
      {"every bit but it", 0xDFFFFFFF, false},
      {"no tag", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(files::IsNameSurrogate(c.tag), c.link) << c.name;
}

files::FileIdentity Identity(bool wide, uint64_t volume, uint64_t low, uint64_t high = 0) {
  files::FileIdentity identity = {};
  identity.wide = wide;
  identity.volume = volume;
  memcpy(identity.id, &low, sizeof low);
  memcpy(identity.id + sizeof low, &high, sizeof high);
  return identity;
}

TEST(FileIdentity, SameOnlyWhereTheIdsCanTell) {
  const struct {
    const char* name;
    files::FileIdentity first, second;
    files::Sameness expected;
  } cases[] = {
      {"one file", Identity(true, 7, 42, 9), Identity(true, 7, 42, 9), files::FILES_SAME},
      {"one file by its index", Identity(false, 7, 42), Identity(false, 7, 42), files::FILES_SAME},
      // ReFS: the low half alike is not one file.
      {"high halves differ", Identity(true, 7, 42, 1), Identity(true, 7, 42, 2), files::FILES_DIFFERENT},
      {"low halves differ", Identity(true, 7, 41, 9), Identity(true, 7, 42, 9), files::FILES_DIFFERENT},
      {"another volume", Identity(true, 7, 42, 9), Identity(true, 8, 42, 9), files::FILES_DIFFERENT},
      // A server that numbers no file.
      {"both ids zero", Identity(true, 7, 0), Identity(true, 7, 0), files::FILES_UNKNOWN},
      {"both indexes zero", Identity(false, 7, 0), Identity(false, 7, 0), files::FILES_UNKNOWN},
      {"one id zero", Identity(true, 7, 0), Identity(true, 7, 42), files::FILES_UNKNOWN},
      {"zero ids on two volumes", Identity(true, 7, 0), Identity(true, 8, 0), files::FILES_DIFFERENT},
      // The 128-bit id's volume number is not the index's.
      {"two kinds of id", Identity(true, 7, 42), Identity(false, 7, 42), files::FILES_UNKNOWN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::CompareIdentities(c.first, c.second), c.expected) << c.name;
    EXPECT_EQ(files::CompareIdentities(c.second, c.first), c.expected) << c.name << ", swapped";
  }
}

TEST(FolderContainment, WholePartsInEitherCase) {
  const struct {
    Text path, folder;
    bool inside;
  } cases[] = {
      {u"C:\\Windows", u"C:\\Windows", true},
      {u"C:\\Windows\\", u"C:\\Windows", true},
      {u"C:\\Windows", u"C:\\Windows\\", true},
      {u"c:\\windows\\system32", u"C:\\Windows", true},
      {u"C:\\WINDOWS\\SysWOW64\\setup.log", u"C:\\Windows", true},
      {u"C:\\Windows.old", u"C:\\Windows", false},
      {u"C:\\WindowsApps\\x", u"C:\\Windows", false},
      {u"C:\\Win", u"C:\\Windows", false},
      {u"C:\\", u"C:\\Windows", false},
      {u"D:\\Windows", u"C:\\Windows", false},
      {u"C:\\Users\\Windows", u"C:\\Windows", false},
      {u"C:\\x", u"C:\\", true},
      {u"C:", u"C:\\", true},
      {u"D:\\x", u"C:\\", false},
      // Only ASCII letters fold: the full-width W is another name.
      {u"C:\\\uFF37indows", u"C:\\Windows", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(files::IsAtOrBelow(c.path.c_str(), c.folder.c_str()), c.inside)
        << c.path.size() << " " << c.folder.size();
}

}  // namespace
