// The setup description setup.ini, with its sections and keys, and the silent
// run's log.
#pragma once

namespace install {

// Looked for in the current directory first, then beside setup.exe: a
// scheduled task starts in the system folder, a remote command in the
// user's home, and either runs the package from where it lies.
constexpr char kDescriptionPath[] = ".\\setup.ini";
constexpr char kDescriptionName[] = "setup.ini";
constexpr char kSectionApp[] = "APP";
constexpr char kKeyName[] = "Name";
constexpr char kKeyDefaultPath[] = "DefaultPath";
constexpr char kSectionFiles[] = "FILES";
constexpr char kSectionDesktop[] = "DESKTOP";
constexpr char kSectionStartup[] = "STARTUP";
constexpr char kKeyCount[] = "Count";

// The silent run's log, in the current directory, or in the user's folder
// for temporary files when the current directory cannot be written.
constexpr char kLogPath[] = ".\\setup.log";
constexpr char kLogName[] = "setup.log";

}  // namespace install
