#pragma once
// Test helpers: a private temporary folder, removed with everything in it at the end of the
// test, and a scoped environment variable (NIMBA_HOME points the platform at a test's own state).
#include <filesystem>
#include <optional>
#include <string>

namespace nimba::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Writes bytes to a file below the folder (creating parents) and returns its path.
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;

 private:
  std::filesystem::path path_;
};

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A fresh platform state folder for one test: NIMBA_HOME points at a new temporary folder.
class ScopedNimbaHome {
 public:
  ScopedNimbaHome() : env_("NIMBA_HOME", dir_.str()) {}
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  ScopedEnv env_;
};

}  // namespace nimba::test
