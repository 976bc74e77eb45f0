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

// A folder with everything in it, or a single file.
void RemoveTree(const std::string& path);
// The whole file, or nothing when it cannot be opened.
std::string ReadWholeFile(const std::string& path);
