// What a shortcut (.lnk) file holds, read back through the shell's UTF-16
// link object, as the shell finds it when the shortcut is opened.
#pragma once
#include <string>

// The target, or nothing when the file cannot be read as a link. The
// comment goes to *description when one is asked for and could be read.
std::wstring LinkTarget(const std::wstring& linkPath, std::wstring* description = nullptr);
// The same with paths and comment in the system's code page.
std::string LinkTarget(const std::string& linkPath, std::string* description = nullptr);
