// A fresh folder under the user's temporary folder, removed with its files
// when the test ends.
#pragma once
#include <windows.h>

#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  // Writes the bytes as the whole file.
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// The folder of the running program, without a trailing separator, as the
// A functions spell it.
std::string ProgramFolder();

// A folder with everything in it, or a single file. A link is removed
// itself, never what lies behind it.
void RemoveTree(const std::string& path);

// A symbolic link at link to target, a folder or a file; false when this
// system lets the test make none. Under Wine, whose own calls make no links,
// it is a Unix symbolic link: to a folder it shows as a reparse point, to a
// file as a plain file.
bool MakeLink(const std::string& link, const std::string& target, bool folder);
// The whole file, or nothing when it cannot be opened.
std::string ReadWholeFile(const std::string& path);
