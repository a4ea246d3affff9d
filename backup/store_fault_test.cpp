// A backup killed at any moment, as a crash or a power cut would stop it, leaves every earlier
// backup and the index whole: the store is written by a child process that is killed at the
// named points of the folder swap and at random moments while it copies folders and rewrites
// the index, and the store is read back after each kill.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "backup/backup_test_domain.h"
#include "backup/entry_folder.h"
#include "backup/fault_injection.h"
#include "backup/index_file.h"
#include "tests/support/temp_dir.h"

namespace backup::testing {
namespace {

constexpr const char* kGuid = "{9F3B2C74-0A6E-4F19-B8D3-5C2E1A7F4D06}";
constexpr const char* kOtherGuid = "{E6F1A382-4C97-4D0B-8E25-9A3B7C0D1F62}";
constexpr int kOtherLines = 400;

class StoreFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two versions of a GPO folder, large enough that a copy takes a while.
    for (const char* version : {"A", "B"}) {
      for (int i = 0; i < 16; ++i) {
        const std::string section = i % 2 ? "Machine" : "User/Scripts";
        dir_.Write(std::string("source") + version + "/" + section + "/file" + std::to_string(i) + ".txt",
                   std::string(16384 + i, version[0]));
      }
      dir_.Write(std::string("source") + version + "/GPT.INI", std::string("[General]\r\nVersion=") + version);
    }
    store_ = (dir_ / "store").string() + "/";
    // Another backup and many other lines, which every kill must leave as they are.
    ASSERT_TRUE(WriteEntryFolder(Entry(kOtherGuid), Source("A"), Dump("A")).ok());
    for (int i = 0; i < kOtherLines; ++i)
      ASSERT_TRUE(AddIndexEntry(store_, Line("{00000000-0000-0000-0000-" + std::to_string(100000000000 + i) + "}",
                                             "other"))
                      .ok());
    // One round of the child's work, timed: the random kills fall within its first two rounds.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(WriteEntryFolder(Entry(kGuid), Source("A"), Dump("A")).ok());
    ASSERT_TRUE(AddIndexEntry(store_, Line(kGuid, "A")).ok());
    round_ = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    other_ = ReadTree(Entry(kOtherGuid));
    for (const char* version : {"A", "B"}) trees_[version] = ReadTree(dir_ / (std::string("source") + version));
  }

  std::string Source(const std::string& version) const { return (dir_ / ("source" + version)).string(); }
  static std::string Dump(const std::string& version) { return "LDAP://DC1/CN=x%#~@container~%!^\r\nv%#~@3%#~@1%#~@" + version + "%#~@~%!^\r\n"; }
  std::string Entry(const std::string& guid) const { return store_ + "corp.example/" + guid; }
  static IndexEntry Line(const std::string& guid, const std::string& comment) {
    return {guid, "Name", "corp.example", "1", "2024-01-31 23:59:59", comment};
  }

  // The child: backs the GPO up from A and B in turn until it is killed (or `points` kills it).
  [[noreturn]] void RunBackups() {
    for (int round = 0;; ++round) {
      const std::string version = round % 2 ? "A" : "B";
      if (!WriteEntryFolder(Entry(kGuid), Source(version), Dump(version)).ok()) _exit(3);
      if (!AddIndexEntry(store_, Line(kGuid, version)).ok()) _exit(4);
    }
  }

  // Starts the child; kills it after `delay` unless it dies first (at an injected point).
  void KillDuringBackups(std::chrono::microseconds delay) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) RunBackups();
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + delay;
    pid_t ended = 0;
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (ended == 0) {
      ::kill(child, SIGKILL);
      ended = ::waitpid(child, &status, 0);
    }
    ASSERT_EQ(ended, child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself with " << WEXITSTATUS(status);
  }

  // Whatever the moment of the kill: the other backup and lines as they were, the GPO's line
  // once, and its folder one whole backup (copy and dump of the same version).
  void ExpectStoreWhole(const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ReadTree(Entry(kOtherGuid)), other_);
    const auto lines = ReadIndexLines(store_);
    ASSERT_TRUE(lines.ok()) << lines.Message();
    ASSERT_EQ(lines->size(), kOtherLines + 1u);
    int others = 0, ours = 0;
    for (const std::string& line : *lines) {
      const IndexEntry entry = ParseIndexLine(line);
      if (entry.comment == "other") ++others;
      if (entry.guid == kGuid && (entry.comment == "A" || entry.comment == "B")) ++ours;
    }
    EXPECT_EQ(others, kOtherLines);
    EXPECT_EQ(ours, 1);

    RecoverEntryFolder(Entry(kGuid));
    const Tree copy = ReadTree(Entry(kGuid) + "/GPO");
    const std::string dump = ReadText(Entry(kGuid) + "/gpoprop.dat");
    const bool is_a = copy == trees_["A"] && dump == Dump("A");
    const bool is_b = copy == trees_["B"] && dump == Dump("B");
    EXPECT_TRUE(is_a || is_b) << "the backup folder holds " << copy.size() << " entries and the dump " << dump;
  }

  nimba::test::TempDir dir_;
  std::string store_;
  Tree other_;
  std::map<std::string, Tree> trees_;
  std::chrono::microseconds round_{0};
};

// The child's hook: a kill at the n-th time the named point is reached.
std::string g_point;
int g_countdown = 0;
void KillAtPoint(std::string_view point) {
  if (point == g_point && --g_countdown == 0) ::raise(SIGKILL);
}

TEST_F(StoreFaultTest, AKillAtEachStepOfTheFolderSwapLeavesTheStoreWhole) {
  for (bool rename_swap : {false, true}) {
    backup::testing::ForceRenameSwap(rename_swap);
    for (const char* point : {"staging created", "folder copied", "dump written", "set aside", "swapped"}) {
      if (!rename_swap && std::string_view(point) == "set aside") continue;
      g_point = point;
      g_countdown = 1;
      backup::testing::SetFaultHook(&KillAtPoint);
      KillDuringBackups(std::chrono::seconds(20));
      backup::testing::SetFaultHook(nullptr);
      ExpectStoreWhole(std::string(point) + (rename_swap ? " (renames)" : " (exchange)"));
    }
  }
  backup::testing::ForceRenameSwap(false);
}

TEST_F(StoreFaultTest, AKillAtARandomMomentLeavesTheStoreWhole) {
  std::mt19937 random(20240131);
  for (bool rename_swap : {false, true}) {
    backup::testing::ForceRenameSwap(rename_swap);
    for (int i = 0; i < 12; ++i) {
      const auto delay = std::chrono::microseconds(
          std::uniform_int_distribution<std::int64_t>(0, 2 * round_.count())(random));
      KillDuringBackups(delay);
      ExpectStoreWhole("killed after " + std::to_string(delay.count()) + " µs" + (rename_swap ? " (renames)" : ""));
    }
  }
  backup::testing::ForceRenameSwap(false);
}

}  // namespace
}  // namespace backup::testing
