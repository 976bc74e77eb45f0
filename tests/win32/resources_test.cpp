// The tray program's resources as built: templates, menu, title, icons and
// version, against what the program and its users rely on.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "scheduler/core/texts.h"
#include "scheduler/resources/resource.h"
#include "tests/win32/code_page_text.h"

namespace {

const BYTE* Resource(UINT id, LPCSTR type, DWORD* size) {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (found == nullptr) return nullptr;
  *size = SizeofResource(module, found);
  return static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
}

// A classic (not extended) dialog template, read field by field.
struct Item {
  std::string kind;  // class name, or the predefined class's name
  int id;
  std::string text;  // code page 932; "#n" for a resource ordinal
  short x, y, cx, cy;
  DWORD style;
};
struct Template {
  DWORD style;
  short cx, cy;
  std::string caption, font;
  WORD points;
  std::vector<Item> items;
};

class Reader {
 public:
  explicit Reader(const BYTE* at) : at_(at) {}
  WORD Word() {
    WORD value;
    memcpy(&value, at_, 2);
    at_ += 2;
    return value;
  }
  DWORD Dword() {
    DWORD value;
    memcpy(&value, at_, 4);
    at_ += 4;
    return value;
  }
  std::wstring String() {
    std::wstring text;
    for (WORD c; (c = Word()) != 0;) text += static_cast<wchar_t>(c);
    return text;
  }
  // A string or, after 0xFFFF, an ordinal.
  std::string NameOrOrdinal(bool isClass) {
    WORD first;
    memcpy(&first, at_, 2);
    if (first != 0xFFFF) {
      const std::string name = Narrow(String());
      // The predefined classes may be spelled in any case.
      for (const char* known : {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox", "msctls_updown32"})
        if (isClass && lstrcmpiA(name.c_str(), known) == 0) return known;
      return name;
    }
    Word();
    const WORD ordinal = Word();
    if (!isClass) return "#" + std::to_string(ordinal);
    const char* names[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
    return ordinal >= 0x80 && ordinal <= 0x85 ? names[ordinal - 0x80] : "?";
  }
  void AlignDword(const BYTE* base) {
    while ((at_ - base) % 4) ++at_;
  }

 private:
  const BYTE* at_;
};

Template ReadTemplate(UINT id) {
  DWORD size = 0;
  const BYTE* base = Resource(id, MAKEINTRESOURCEA(5), &size);  // RT_DIALOG
  Template t = {};
  if (base == nullptr) return t;
  Reader r(base);
  t.style = r.Dword();
  r.Dword();  // extended style
  const WORD count = r.Word();
  r.Word();
  r.Word();
  t.cx = static_cast<short>(r.Word());
  t.cy = static_cast<short>(r.Word());
  r.NameOrOrdinal(false);  // menu
  r.NameOrOrdinal(true);   // class
  t.caption = Narrow(r.String());
  if (t.style & DS_SETFONT) {
    t.points = r.Word();
    t.font = Narrow(r.String());
  }
  for (WORD i = 0; i < count; ++i) {
    r.AlignDword(base);
    Item item;
    item.style = r.Dword();
    r.Dword();
    item.x = static_cast<short>(r.Word());
    item.y = static_cast<short>(r.Word());
    item.cx = static_cast<short>(r.Word());
    item.cy = static_cast<short>(r.Word());
    item.id = static_cast<short>(r.Word());
    item.kind = r.NameOrOrdinal(true);
    item.text = r.NameOrOrdinal(false);
    const WORD extra = r.Word();
    for (WORD b = 0; b < extra; b += 2) r.Word();
    t.items.push_back(item);
  }
  return t;
}

void ExpectItems(const Template& t, const std::vector<Item>& expected) {
  ASSERT_EQ(t.items.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Item& got = t.items[i];
    const Item& want = expected[i];
    SCOPED_TRACE(testing::Message() << "control " << i + 1 << " (id " << want.id << ")");
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(got.style, want.style) << std::hex << got.style << " != " << want.style;
  }
}

const DWORD kChild = WS_CHILD | WS_VISIBLE;

// The program's dialogs share their frame and font; each has its own size
// and caption.
void ExpectHeader(const Template& t, short cx, short cy, const char* caption) {
  EXPECT_EQ(t.style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT);
  EXPECT_EQ(t.cx, cx);
  EXPECT_EQ(t.cy, cy);
  EXPECT_EQ(t.caption, caption);
  EXPECT_EQ(t.points, 9);
  EXPECT_EQ(t.font, "ＭＳ Ｐゴシック");
}

TEST(SettingTemplate, HasItsThirtyTwoControlsInOrder) {
  const Template t = ReadTemplate(IDD_SETTING);
  ExpectHeader(t, 240, 125, "時刻・動作設定");

  const DWORD label = kChild | WS_GROUP | SS_RIGHT;
  const DWORD edit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD spin = kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS;
  const DWORD combo = kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
  const char* checks[] = {"設定1", "設定2", "設定3"};
  std::vector<Item> expected;
  for (int k = 0; k < 3; ++k) {
    const short dy = static_cast<short>(40 * k);
    const int base = 1000 + 5 * k;
    expected.push_back({"Button", -1, "", 5, static_cast<short>(5 + dy), 180, 35, kChild | BS_GROUPBOX});
    expected.push_back(
        {"Button", 1015 + k, checks[k], 10, static_cast<short>(5 + dy), 30, 10, kChild | BS_AUTOCHECKBOX | WS_TABSTOP});
    expected.push_back({"Static", -1, "時", 10, static_cast<short>(22 + dy), 10, 8, label});
    expected.push_back({"Edit", base, "", 22, static_cast<short>(20 + dy), 28, 14, edit});
    expected.push_back({"msctls_updown32", base + 1, "", 41, static_cast<short>(20 + dy), 9, 14, spin});
    expected.push_back({"Static", -1, "分", 52, static_cast<short>(22 + dy), 10, 8, label});
    expected.push_back({"Edit", base + 2, "", 64, static_cast<short>(20 + dy), 28, 14, edit});
    expected.push_back({"msctls_updown32", base + 3, "", 83, static_cast<short>(20 + dy), 9, 14, spin});
    expected.push_back({"Static", -1, "終了動作", 94, static_cast<short>(22 + dy), 30, 8, label});
    expected.push_back({"ComboBox", base + 4, "", 126, static_cast<short>(20 + dy), 55, 45, combo});
  }
  expected.push_back({"Button", IDOK, "閉じる", 190, 10, 45, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP});
  expected.push_back({"Button", IDCANCEL, "キャンセル", 190, 30, 45, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP});
  ExpectItems(t, expected);
}

// A slot's row, left to right, lies inside its group box without overlap;
// each spin button, aligned right, stands over the last units of its field.
TEST(SettingTemplate, EachRowFitsItsGroupBoxWithoutOverlap) {
  const Template t = ReadTemplate(IDD_SETTING);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    const Item* slot = &t.items[10 * k];
    const Item& box = slot[0];
    // label, field, label, field, label, list; the spins at 4 and 7.
    const int row[] = {2, 3, 5, 6, 8, 9};
    int right = box.x;
    for (int i : row) {
      EXPECT_GT(slot[i].x, right) << "control " << i + 1 << " starts after the one before it";
      right = slot[i].x + slot[i].cx;
      EXPECT_GT(slot[i].y, box.y);
      EXPECT_LE(slot[i].y + (slot[i].kind == "ComboBox" ? 14 : slot[i].cy), box.y + box.cy);
    }
    EXPECT_LT(right, box.x + box.cx);
    for (int spin : {4, 7}) {
      const Item& field = slot[spin - 1];
      EXPECT_EQ(slot[spin].x + slot[spin].cx, field.x + field.cx);
    }
  }
}

TEST(AboutTemplate, HasIconTitleNoticeAndOk) {
  const Template t = ReadTemplate(IDD_ABOUTBOX);
  ExpectHeader(t, 185, 30, "ﾀﾞｲｱﾛｸﾞ");
  ASSERT_EQ(t.items.size(), 4u);
  std::vector<Item> expected = {
      {"Static", -1, "#128", 5, 5, 20, 20, kChild | SS_ICON},
      {"Static", -1, "Morvalen Ver1.0 Rel.11", 30, 5, 85, 8, kChild | WS_GROUP | SS_LEFT},
      {"Static", -1, t.items[2].text, 30, 15, 125, 8, kChild | WS_GROUP | SS_LEFT},
      {"Button", IDOK, "OK", 155, 5, 25, 14, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
  };
  ExpectItems(t, expected);
  EXPECT_FALSE(t.items[2].text.empty()) << "the maker's notice";
}

TEST(PopupMenu, HasItsNineItemsInOrder) {
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
  ASSERT_NE(menu, nullptr);
  char name[64] = {};
  GetMenuStringA(menu, 0, name, sizeof name, MF_BYPOSITION);
  EXPECT_STREQ(name, "ポップアップ");
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  // clang-format off
  const struct {
    UINT id;
    const char* text;
    bool checked;
  } items[] = {{ID_TIME_SETTING, "時刻・動作の設定", false}, {ID_SET_ON_STARTUP, "起動時に設定する", true},
               {ID_TIMER_WATCH, "タイマ監視する", true},   {0, nullptr, false},
               {ID_SUPPORT_PAGE, "サポートページへ", false}, {0, nullptr, false},
               {ID_APP_ABOUT, "バージョン情報", false},    {0, nullptr, false},
               {ID_APP_EXIT, "終了", false}};
  // clang-format on
  ASSERT_EQ(GetMenuItemCount(popup), 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i + 1);
    const UINT state = GetMenuState(popup, i, MF_BYPOSITION);
    if (items[i].text == nullptr) {
      EXPECT_TRUE(state & MF_SEPARATOR);
      continue;
    }
    EXPECT_EQ(GetMenuItemID(popup, i), items[i].id);
    char text[64] = {};
    GetMenuStringA(popup, i, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, items[i].text);
    EXPECT_EQ((state & MF_CHECKED) != 0, items[i].checked);
    EXPECT_FALSE(state & (MF_GRAYED | MF_DISABLED));
  }
  EXPECT_EQ(32771u, ID_TIME_SETTING);
  EXPECT_EQ(32774u, ID_SUPPORT_PAGE);
  EXPECT_EQ(57664u, ID_APP_ABOUT);
  EXPECT_EQ(57665u, ID_APP_EXIT);
  DestroyMenu(menu);
}

TEST(Title, IsString57344) {
  char title[64] = {};
  EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 57344, title, sizeof title), 8);
  EXPECT_STREQ(title, texts::kAppTitle);
}

// The entries of an icon group: size, colour depth and the image's id.
struct IconEntry {
  int size;
  int bits;
  WORD id;
  bool operator==(const IconEntry& other) const { return size == other.size && bits == other.bits; }
};
std::ostream& operator<<(std::ostream& out, const IconEntry& entry) {
  return out << entry.size << " px " << entry.bits << " bits";
}

std::vector<IconEntry> IconGroup(UINT id) {
  std::vector<IconEntry> entries;
  DWORD size = 0;
  const BYTE* group = Resource(id, MAKEINTRESOURCEA(14), &size);  // RT_GROUP_ICON
  if (group == nullptr) return entries;
  WORD count;
  memcpy(&count, group + 4, 2);
  for (int i = 0; i < count; ++i) {
    const BYTE* entry = group + 6 + 14 * i;
    WORD bits, image;
    memcpy(&bits, entry + 6, 2);
    memcpy(&image, entry + 12, 2);
    EXPECT_EQ(entry[0], entry[1]) << "square";
    EXPECT_EQ(entry[2], bits == 4 ? 16 : 0) << "colours";
    entries.push_back({entry[0] ? entry[0] : 256, bits, image});
  }
  return entries;
}

// The 16-colour images the program has always had, then sharp 32-bit ones
// with an alpha channel for the tray and the dialogs at 100 to 200 %
// scaling.
TEST(Icons, EachHoldsItsSixteenColourImagesAndTrueColourOnesForHigherScales) {
  const std::vector<IconEntry> expected = {{32, 4, 0},  {16, 4, 0},  {48, 32, 0}, {32, 32, 0},
                                           {24, 32, 0}, {20, 32, 0}, {16, 32, 0}};
  std::vector<std::vector<BYTE>> firstImages;
  for (UINT id : {IDR_MAINFRAME, IDI_WATCH_OFF}) {
    SCOPED_TRACE(id);
    const std::vector<IconEntry> entries = IconGroup(id);
    EXPECT_EQ(entries, expected);
    for (const IconEntry& entry : entries) {
      HICON icon = static_cast<HICON>(
          LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_ICON, entry.size, entry.size, 0));
      EXPECT_NE(icon, nullptr) << entry;
      ICONINFO info = {};
      if (icon && GetIconInfo(icon, &info)) {
        BITMAP bitmap = {};
        GetObjectA(info.hbmColor, sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, entry.size) << "an image of its own, not a scaled one";
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
      }
      DestroyIcon(icon);
    }
    DWORD length = 0;
    const BYTE* first = entries.empty() ? nullptr : Resource(entries[0].id, MAKEINTRESOURCEA(3), &length);  // RT_ICON
    ASSERT_NE(first, nullptr);
    firstImages.emplace_back(first, first + length);
  }
  // The two pictures differ (the prohibition sign).
  EXPECT_EQ(firstImages[0].size(), firstImages[1].size());
  EXPECT_NE(firstImages[0], firstImages[1]);
}

std::string VersionText(const std::vector<BYTE>& data, const char* name) {
  char path[128];
  lstrcpyA(path, "\\StringFileInfo\\041104b0\\");
  lstrcatA(path, name);
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(data.data(), path, &value, &length) || value == nullptr) return "<missing>";
  return static_cast<const char*>(value);
}

TEST(Version, IsJapaneseWithTheSupportPageInComments) {
  char module[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, module, sizeof module);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(module, &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> data(size);
  ASSERT_TRUE(GetFileVersionInfoA(module, 0, size, data.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010001u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 0x0411);
  EXPECT_EQ(translation[1], 1200);

  EXPECT_EQ(VersionText(data, "Comments"), texts::kSupportPageUrl);
  // clang-format off
  const struct {
    const char* name;
    const char* value;
  } values[] = {{"FileDescription", "Morvalen"}, {"InternalName", "Morvalen"},   {"LegalTrademarks", "Morvalen"},
                {"ProductName", "Morvalen"},     {"FileVersion", "Ver1.0 Rel.11"}, {"ProductVersion", "Ver1.0 Rel.11"},
                {"OriginalFilename", "Morvalen.EXE"}, {"PrivateBuild", "-"}, {"SpecialBuild", "-"}};
  // clang-format on
  for (const auto& v : values) EXPECT_EQ(VersionText(data, v.name), v.value) << v.name;
  EXPECT_NE(VersionText(data, "CompanyName"), "<missing>");
  EXPECT_NE(VersionText(data, "LegalCopyright"), "<missing>");
}

}  // namespace
