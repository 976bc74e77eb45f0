// A fresh folder under the user's temporary folder, removed with its files
// when the test ends. Its helpers work in UTF-16 underneath, so that a tree
// holding a name the system's code page lacks is cleaned up as well; the
// narrow forms speak the system's code page, as the A functions do.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  const std::wstring& widePath() const { return widePath_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  std::wstring File(const std::wstring& name) const { return widePath_ + L"\\" + name; }
  // Writes the bytes as the whole file.
  void Write(const std::string& name, const std::string& bytes) const;
  void Write(const std::wstring& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  std::string Read(const std::wstring& name) const;
  bool Exists(const std::string& name) const;
  bool Exists(const std::wstring& name) const;

 private:
  std::wstring widePath_;
  std::string path_;
};

// The folder of the running program, without a trailing separator, as the
// A functions spell it.
std::string ProgramFolder();
std::wstring WideProgramFolder();

// A folder with everything in it, or a single file. A link is removed
// itself, never what lies behind it.
void RemoveTree(const std::string& path);
void RemoveTree(const std::wstring& path);

// A symbolic link at link to target, a folder or a file; false when this
// system lets the test make none. Under Wine, whose own calls make no links,
// it is a Unix symbolic link: to a folder it shows as a reparse point, to a
// file as a plain file.
bool MakeLink(const std::string& link, const std::string& target, bool folder);
bool MakeLink(const std::wstring& link, const std::wstring& target, bool folder);
// The whole file, or nothing when it cannot be opened.
std::string ReadWholeFile(const std::string& path);
std::string ReadWholeFile(const std::wstring& path);
// The names in a folder, "." and ".." left out, sorted by their UTF-16.
std::vector<std::wstring> FolderNames(const std::wstring& folder);
