/*
 * Implements the test helpers: TempDir makes a unique folder with mkdtemp and deletes it
 * recursively on destruction, and ScopedEnv sets an environment variable and later restores or
 * unsets it.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nimba::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nimba-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so path_ is taken from pattern only after it
  // succeeds; a failure throws.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Tests may leave read-only entries behind; make everything writable before removal.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
  auto p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream is flushed and closed at the end of this statement; a failed open or
  // write is not reported.
  std::ofstream(p, std::ios::binary) << bytes;
  return p;
}

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
  // old_ stays empty when the variable was unset, so the destructor removes the variable instead
  // of setting it to an empty value.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace nimba::test
