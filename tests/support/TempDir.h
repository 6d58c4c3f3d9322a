#pragma once

#include <filesystem>
#include <string>

namespace zrtest {

// A fresh folder removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir();
  // In that folder instead of the system's temporary folder, named prefix + 6 characters.
  explicit TempDir(const std::filesystem::path& parent, const std::string& prefix = "zrtest");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return mPath; }
  std::filesystem::path file(const std::string& name) const { return mPath / name; }

 private:
  std::filesystem::path mPath;
};

// Reads a whole file as bytes (empty when it cannot be read).
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace zrtest
