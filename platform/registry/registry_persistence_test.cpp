// The persisted roots as several programs see them: each test runs the other program as a
// forked child sharing the test's state folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>

#include "platform/base/status.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_values.h"
#include "tests/support/temp_dir.h"

namespace plat::reg {
namespace {

// In a child, a failed check prints where it failed and ends the child with a failure.
#define CHILD_CHECK(cond)                                                   \
  do {                                                                      \
    if (!(cond)) {                                                          \
      std::fprintf(stderr, "child check failed, line %d: %s\n", __LINE__, #cond); \
      return 1;                                                             \
    }                                                                       \
  } while (0)

// Flushes stdio before forking so buffered output is not written twice. A throwing body exits with
// 2, and _exit skips the test framework's exit handlers and destructors in the child.
pid_t StartChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    int code = 2;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  return pid;
}

// Returns -1 if waiting fails, the exit code otherwise, or 128 plus the signal for a killed child.
// A crashed child therefore never reads as 0.
int WaitChild(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int InChild(const std::function<int()>& body) { return WaitChild(StartChild(body)); }

std::vector<std::string> SubKeyNames(HKEY key) {
  std::vector<std::string> names;
  char name[256];
  // Stops at the first non-success result: ERROR_NO_MORE_ITEMS, but also ERROR_MORE_DATA for a
  // name of 256 or more characters.
  for (std::uint32_t i = 0;; ++i) {
    // Reset on every pass because EnumKey replaces the capacity with the returned name length.
    std::uint32_t size = sizeof name;
    if (EnumKey(key, i, name, &size, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  return names;
}

std::filesystem::path HiveFile(const nimba::test::ScopedNimbaHome& home, const char* root) {
  // Hive files live under <home>/registry as <root>.hive, the layout the registry header
  // describes.
  return home.path() / "registry" / (std::string(root) + ".hive");
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  // Creates the folder so a hive file can be planted before any registry call has made it.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(RegistryPersistence, ChangesReachTheNextProgram) {
  nimba::test::ScopedNimbaHome home;
  auto first_program = [] {
    HKEY key = nullptr;
    CHILD_CHECK(CreateKey(HKEY_LOCAL_MACHINE, "Software\\Vendor", "VendorClass", 0,
                          KEY_ALL_ACCESS, &key, nullptr) == ERROR_SUCCESS);
    // Written narrow (UTF-8 bytes) while the next value is written wide, so one key stores both
    // widths.
    CHILD_CHECK(SetString(key, "Zeta", "\xC3\xBC") == ERROR_SUCCESS);
    CHILD_CHECK(SetString(key, u"alpha", u"wide \u00E9") == ERROR_SUCCESS);
    // Includes a zero byte and 0xFF to check that binary data round-trips byte for byte through
    // the file.
    const char blob[] = {'\0', '\xFF', ']', ';'};
    CHILD_CHECK(SetValue(key, "Blob", REG_BINARY, blob, sizeof blob) == ERROR_SUCCESS);
    HKEY sub = nullptr;
    // Created as B then a, so the expected order is creation order, not sorted order.
    for (const char* name : {"B", "a"}) {
      CHILD_CHECK(CreateKey(key, name, "", 0, KEY_READ, &sub, nullptr) == ERROR_SUCCESS);
      CloseKey(sub);
    }
    // The volatile key's handle is left open when the process ends. It must still never reach the
    // file.
    CHILD_CHECK(CreateKey(key, "Scratch", "", REG_OPTION_VOLATILE, KEY_READ, &sub,
                          nullptr) == ERROR_SUCCESS);
    return 0;  // the process ends without closing or flushing anything
  };
  ASSERT_EQ(InChild(first_program), 0);

  HKEY key = nullptr;
  // Different case from the creating program, which checks case-insensitive lookup after reload.
  ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\vendor", KEY_READ, &key), ERROR_SUCCESS);
  KeyInfo info;
  ASSERT_EQ(QueryInfoKey(key, &info), ERROR_SUCCESS);
  EXPECT_EQ(info.class_name, "VendorClass");
  EXPECT_EQ(SubKeyNames(key), (std::vector<std::string>{"B", "a"}));  // volatile one is gone
  std::string text;
  EXPECT_EQ(GetString(key, "zeta", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "\xC3\xBC");
  std::u16string wide;
  EXPECT_EQ(GetString(key, u"ALPHA", &wide), ERROR_SUCCESS);
  EXPECT_EQ(wide, u"wide \u00E9");
  std::uint32_t type = 0;
  std::string bytes;
  EXPECT_EQ(GetValue(key, u"alpha", &type, &bytes), ERROR_SUCCESS);
  // "wide é" is 6 UTF-16 units plus the zero: 7 × 2 = 14 bytes. This shows the wide storage
  // survived the file.
  EXPECT_EQ(bytes.size(), 14u);  // still stored wide: read wide byte for byte
  EXPECT_EQ(GetValue(key, "blob", &type, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, std::string("\0\xFF];", 4));
  EXPECT_EQ(type, REG_BINARY);

  struct stat st;
  ASSERT_EQ(::stat(HiveFile(home, "HKEY_LOCAL_MACHINE").c_str(), &st), 0);
  // The hive file is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // And back: this program's changes reach the next one.
  HKEY writable = nullptr;
  ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_ALL_ACCESS, &writable),
            ERROR_SUCCESS);
  // These changes in the parent must be visible to a child started afterwards.
  ASSERT_EQ(DeleteValue(writable, "Zeta"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(writable, "Count", 3), ERROR_SUCCESS);
  auto next_program = [] {
    HKEY k = nullptr;
    std::uint32_t n = 0;
    std::string s;
    CHILD_CHECK(OpenKey(HKEY_LOCAL_MACHINE, "Software\\Vendor", KEY_READ, &k) ==
                ERROR_SUCCESS);
    CHILD_CHECK(GetDword(k, "Count", &n) == ERROR_SUCCESS && n == 3);
    CHILD_CHECK(GetString(k, "Zeta", &s) == ERROR_FILE_NOT_FOUND);
    return 0;
  };
  EXPECT_EQ(InChild(next_program), 0);
  CloseKey(key);
  CloseKey(writable);
}

TEST(RegistryPersistence, OpenHandlesSeeWhatAnotherProgramChanged) {
  nimba::test::ScopedNimbaHome home;
  HKEY key = nullptr, gone = nullptr;
  // This handle on Shared\Gone is opened before the child deletes the key from the file.
  ASSERT_EQ(CreateKey(HKEY_CURRENT_USER, "Shared\\Gone", "", 0, KEY_ALL_ACCESS, &gone, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "Shared", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "v", 1), ERROR_SUCCESS);

  auto other_program = [] {
    HKEY k = nullptr, sub = nullptr;
    CHILD_CHECK(OpenKey(HKEY_CURRENT_USER, "Shared", KEY_ALL_ACCESS, &k) ==
                ERROR_SUCCESS);
    CHILD_CHECK(SetDword(k, "v", 2) == ERROR_SUCCESS);
    CHILD_CHECK(DeleteTree(k, "Gone") == ERROR_SUCCESS);
    CHILD_CHECK(CreateKey(k, "New", "", 0, KEY_READ, &sub, nullptr) == ERROR_SUCCESS);
    return 0;
  };
  ASSERT_EQ(InChild(other_program), 0);

  std::uint32_t v = 0;
  // Each call first takes in the file's changes, so an already open handle sees the child's value
  // 2.
  EXPECT_EQ(GetDword(key, "v", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 2u);
  EXPECT_EQ(SubKeyNames(key), std::vector<std::string>{"New"});
  // The deletion happened in another process, yet this handle reports the key as deleted once the
  // file is re-read.
  EXPECT_EQ(SetDword(gone, "x", 1), ERROR_KEY_DELETED);
  // Writing now does not bring back what the other program removed.
  ASSERT_EQ(SetDword(key, "w", 1), ERROR_SUCCESS);
  auto later_program = [] {
    HKEY k = nullptr;
    std::uint32_t n = 0;
    CHILD_CHECK(OpenKey(HKEY_CURRENT_USER, "Shared\\Gone", KEY_READ, &k) ==
                ERROR_FILE_NOT_FOUND);
    CHILD_CHECK(OpenKey(HKEY_CURRENT_USER, "Shared", KEY_READ, &k) == ERROR_SUCCESS);
    CHILD_CHECK(GetDword(k, "v", &n) == ERROR_SUCCESS && n == 2);
    return 0;
  };
  EXPECT_EQ(InChild(later_program), 0);
  CloseKey(key);
  CloseKey(gone);
}

// Two children write to the same key at once. The shared lock file must keep each
// read-change-write whole, or one child's values would overwrite the other's.
TEST(RegistryPersistence, ConcurrentWritersLoseNothing) {
  nimba::test::ScopedNimbaHome home;
  constexpr int kEach = 40;
  auto writer = [](char tag) {
    return [tag] {
      HKEY k = nullptr;
      CHILD_CHECK(CreateKey(HKEY_CURRENT_USER, "Busy", "", 0, KEY_ALL_ACCESS, &k, nullptr) ==
                  ERROR_SUCCESS);
      for (int i = 0; i < kEach; ++i)
        CHILD_CHECK(SetDword(k, std::string(1, tag) + std::to_string(i), i) == ERROR_SUCCESS);
      return 0;
    };
  };
  pid_t a = StartChild(writer('a'));
  pid_t b = StartChild(writer('b'));
  EXPECT_EQ(WaitChild(a), 0);
  EXPECT_EQ(WaitChild(b), 0);

  HKEY key = nullptr;
  ASSERT_EQ(OpenKey(HKEY_CURRENT_USER, "Busy", KEY_READ, &key), ERROR_SUCCESS);
  KeyInfo info;
  ASSERT_EQ(QueryInfoKey(key, &info), ERROR_SUCCESS);
  EXPECT_EQ(info.values, 2u * kEach);
  CloseKey(key);
}

TEST(RegistryPersistence, CorruptHiveFileIsReportedAndLeftAlone) {
  std::string valid;
  {
    nimba::test::ScopedNimbaHome home;
    HKEY key = nullptr;
    ASSERT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "Software", "", 0, KEY_ALL_ACCESS, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(SetString(key, "Name", "value"), ERROR_SUCCESS);
    CloseKey(key);
    valid = ReadFile(HiveFile(home, "HKEY_LOCAL_MACHINE"));
    // Long enough for the byte positions changed below to exist.
    ASSERT_GT(valid.size(), 24u);
  }
  auto flipped = valid;
  // Flips the low bit of one byte near the end. The case expects a checksum complaint.
  flipped[flipped.size() - 3] ^= 0x01;
  auto other_version = valid;
  // Changes byte 8. The case expects this to be reported as a format version problem.
  other_version[8] = 2;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"text file", "this is not a hive\n", "not a hive file"},
      {"empty file", "", "not a hive file"},
      {"truncated", valid.substr(0, valid.size() - 5), "size"},
      {"extended", valid + "x", "size"},
      {"bit flip", flipped, "checksum"},
      {"newer format", other_version, "format version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh home, so no state carries over from the previous case.
    nimba::test::ScopedNimbaHome home;
    auto file = HiveFile(home, "HKEY_LOCAL_MACHINE");
    WriteFile(file, c.bytes);
    HKEY key = nullptr;
    EXPECT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "Software", KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(CreateKey(HKEY_LOCAL_MACHINE, "New", "", 0, KEY_ALL_ACCESS, &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    // Setting a value directly on the root handle fails too: every call on that root is refused.
    EXPECT_EQ(SetDword(HKEY_LOCAL_MACHINE, "x", 1), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(FlushKey(HKEY_LOCAL_MACHINE), ERROR_REGISTRY_CORRUPT);
    std::string problem = HiveFileProblem(HKEY_LOCAL_MACHINE);
    EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    // The bad file is never rewritten or replaced, so it stays available for inspection.
    EXPECT_EQ(ReadFile(file), c.bytes);  // never replaced
    // The other roots are unaffected.
    EXPECT_EQ(SetDword(HKEY_CURRENT_USER, "x", 1), ERROR_SUCCESS);
    EXPECT_EQ(HiveFileProblem(HKEY_CURRENT_USER), "");
  }

  // A hive that goes bad while in use keeps its keys in memory and works again once repaired.
  nimba::test::ScopedNimbaHome home;
  auto file = HiveFile(home, "HKEY_LOCAL_MACHINE");
  WriteFile(file, valid);
  HKEY key = nullptr;
  // The hive loads from the valid file and this handle stays open through the corruption and
  // repair.
  ASSERT_EQ(OpenKey(HKEY_LOCAL_MACHINE, "Software", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  WriteFile(file, "garbage");
  // The call's reload finds garbage and fails without overwriting the file.
  EXPECT_EQ(SetDword(key, "x", 1), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(ReadFile(file), "garbage");
  // Once the file is repaired, the next call reloads it and the open handle works again.
  WriteFile(file, valid);
  std::string text;
  EXPECT_EQ(GetString(key, "Name", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "value");
  EXPECT_EQ(SetDword(key, "x", 1), ERROR_SUCCESS);
  CloseKey(key);
}

TEST(RegistryPersistence, AChangeThatCannotBeWrittenIsUndone) {
  nimba::test::ScopedNimbaHome home;
  auto file = HiveFile(home, "HKEY_CURRENT_USER");
  auto limited_program = [&] {
    HKEY key = nullptr, sub = nullptr, tmp = nullptr;
    CHILD_CHECK(CreateKey(HKEY_CURRENT_USER, "K\\S", "", 0, KEY_ALL_ACCESS, &sub,
                          nullptr) == ERROR_SUCCESS);
    CHILD_CHECK(OpenKey(HKEY_CURRENT_USER, "K", KEY_ALL_ACCESS, &key) == ERROR_SUCCESS);
    CHILD_CHECK(SetDword(key, "a", 1) == ERROR_SUCCESS);
    // A snapshot to show that the failed changes below leave the file byte-identical.
    const std::string before = ReadFile(file);

    // From here no file can grow: every write of the hive fails (even for root).
    ::signal(SIGXFSZ, SIG_IGN);
    // A size limit of 0 stops any file from growing, so writing the hive or a temporary copy
    // fails.
    struct rlimit limit = {0, 0};
    CHILD_CHECK(::setrlimit(RLIMIT_FSIZE, &limit) == 0);

    std::uint32_t n = 0;
    CHILD_CHECK(SetDword(key, "b", 1) != ERROR_SUCCESS);
    CHILD_CHECK(GetDword(key, "b", &n) == ERROR_FILE_NOT_FOUND);
    // A failed overwrite must restore the old value 1, not leave 2 in memory.
    CHILD_CHECK(SetDword(key, "a", 2) != ERROR_SUCCESS);
    CHILD_CHECK(GetDword(key, "a", &n) == ERROR_SUCCESS && n == 1);
    // A failed delete must keep the value.
    CHILD_CHECK(DeleteValue(key, "a") != ERROR_SUCCESS);
    CHILD_CHECK(GetDword(key, "a", &n) == ERROR_SUCCESS);
    CHILD_CHECK(CreateKey(key, "T", "", 0, KEY_READ, &tmp, nullptr) != ERROR_SUCCESS);
    // A failed CreateKey must leave no handle behind.
    CHILD_CHECK(tmp == nullptr);
    CHILD_CHECK(DeleteKey(key, "S") != ERROR_SUCCESS);
    // A failed DeleteTree must restore S and its values. The checks below confirm the rollback,
    // including that the handle on S was not marked deleted.
    CHILD_CHECK(DeleteTree(key, "") != ERROR_SUCCESS);
    CHILD_CHECK(SubKeyNames(key) == std::vector<std::string>{"S"});
    CHILD_CHECK(SetDword(sub, "still", 1) != ERROR_KEY_DELETED);
    CHILD_CHECK(ReadFile(file) == before);
    return 0;
  };
  ASSERT_EQ(InChild(limited_program), 0);
  // No temporary file is left beside the hive.
  std::vector<std::string> files;
  // Only the hive and its lock file may remain. Any temporary file from the failed atomic writes
  // must have been removed.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{"HKEY_CURRENT_USER.hive", "HKEY_CURRENT_USER.hive.lock"}));
}

}  // namespace
}  // namespace plat::reg
