// The setup description setup.ini, with its sections and keys, and the silent
// run's log.
#pragma once

namespace install {

// Looked for in the current directory first, then beside setup.exe: a
// scheduled task starts in the system folder, a remote command in the
// user's home, and either runs the package from where it lies.
// Names are UTF-16, as the paths they are joined with.
constexpr char16_t kDescriptionPath[] = u".\\setup.ini";
constexpr char16_t kDescriptionName[] = u"setup.ini";
constexpr char kSectionApp[] = "APP";
constexpr char kKeyName[] = "Name";
constexpr char kKeyDefaultPath[] = "DefaultPath";
constexpr char kSectionFiles[] = "FILES";
constexpr char kSectionDesktop[] = "DESKTOP";
constexpr char kSectionStartup[] = "STARTUP";
constexpr char kKeyCount[] = "Count";

// The silent run's log, in the current directory, or in the user's folder
// for temporary files when the current directory cannot be written.
constexpr char16_t kLogPath[] = u".\\setup.log";
constexpr char16_t kLogName[] = u"setup.log";

}  // namespace install
