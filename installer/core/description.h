// The setup description setup.ini, read from the current directory, with its
// sections and keys, and the silent run's log beside it.
#pragma once

namespace install {

constexpr char kDescriptionPath[] = ".\\setup.ini";
constexpr char kSectionApp[] = "APP";
constexpr char kKeyName[] = "Name";
constexpr char kKeyDefaultPath[] = "DefaultPath";
constexpr char kSectionFiles[] = "FILES";
constexpr char kSectionDesktop[] = "DESKTOP";
constexpr char kSectionStartup[] = "STARTUP";
constexpr char kKeyCount[] = "Count";

// The silent run's failure list, in the current directory.
constexpr char kLogPath[] = ".\\setup.log";

}  // namespace install
