// What the platform persists survives its writer being killed or the disk filling up: every
// store is driven through each of its file calls with a fault there, and killed at random
// moments, and is then read back by a fresh process.
#include <sched.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/crash_safety/kill_harness.h"
#include "tests/crash_safety/persisted_stores.h"
#include "tests/support/temp_dir.h"

namespace crash {
namespace {

namespace fs = std::filesystem;
using nimba::test::TempDir;
using Say = std::function<void(const std::string&)>;

std::string Hex(HRESULT hr) {
  std::ostringstream out;
  out << "0x" << std::hex << static_cast<std::uint32_t>(hr);
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Temporary files the atomic writer left beside their targets.
std::vector<std::string> Leftovers(const fs::path& home) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(home))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos)
      found.push_back(entry.path().filename().string());
  return found;
}

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kKill: return "killed before";
    case Fault::kKillMidWrite: return "killed inside";
    case Fault::kDiskFull: return "disk full at";
    case Fault::kNone: break;
  }
  return "no fault at";
}

class CrashSafetyTest : public ::testing::TestWithParam<std::size_t> {
 protected:
  const PersistedStore& store() const { return PersistedStores()[GetParam()]; }

  // A state folder holding version 0 and the earlier data.
  std::unique_ptr<TempDir> Fresh() {
    auto dir = std::make_unique<TempDir>();
    EXPECT_EQ(ReadInFreshProcess([&] { return store().setup(dir->path()); }), "");
    return dir;
  }

  std::string ReadBack(const fs::path& home) {
    return ReadInFreshProcess([&] { return store().read(home); });
  }

  // Writes version k and says how it went.
  std::function<int(const Say&)> Writing(const fs::path& home, int k) {
    return [this, home, k](const Say& say) {
      const HRESULT hr = store().write(home, k);
      say(Hex(hr));
      return SUCCEEDED(hr) ? 0 : 1;
    };
  }

  int FaultPoints() {
    auto dir = Fresh();
    const int points = CountFaultPoints(Writing(dir->path(), 1));
    EXPECT_EQ(ReadBack(dir->path()), Version(1));
    std::cout << store().name << ": " << points << " file calls to fault\n";
    return points;
  }
};

TEST_P(CrashSafetyTest, AWriterKilledAtAnyFileCallLeavesTheOldVersionOrTheNewOneWhole) {
  const int points = FaultPoints();
  for (Fault fault : {Fault::kKill, Fault::kKillMidWrite}) {
    for (int at = 1; at <= points; ++at) {
      auto dir = Fresh();
      const Outcome outcome = RunWithFault({fault, at}, Writing(dir->path(), 1));
      EXPECT_TRUE(outcome.killed) << FaultName(fault) << " call " << at << ": " << outcome.output;
      const std::string seen = ReadBack(dir->path());
      EXPECT_TRUE(seen == Version(0) || seen == Version(1))
          << FaultName(fault) << " call " << at << " of " << points << ": " << seen;
    }
  }
}

TEST_P(CrashSafetyTest, AWriterKilledAtRandomMomentsKeepsEveryVersionItCommitted) {
  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  for (int round = 0; round < 12; ++round) {
    auto dir = Fresh();
    const fs::path home = dir->path();
    const int delay_us = std::uniform_int_distribution<int>(0, 40000)(random);
    const Outcome outcome = RunAndKillAfter(delay_us, [&](const Say& say) {
      for (int k = 1;; ++k) {
        if (FAILED(store().write(home, k))) return 1;
        say(std::to_string(k));  // committed
      }
    });
    ASSERT_TRUE(outcome.killed) << "the writer stopped by itself: " << outcome.output;
    const std::vector<std::string> acked = Lines(outcome.output);
    const int last = acked.empty() ? 0 : std::stoi(acked.back());
    const std::string seen = ReadBack(home);
    EXPECT_TRUE(seen == Version(last) || seen == Version(last + 1))
        << "killed after " << delay_us << " us (seed " << seed << "), " << last
        << " versions committed, found " << seen;
  }
}

TEST_P(CrashSafetyTest, AFullDiskFailsTheWriteWithAClearErrorAndLosesNothing) {
  const int points = FaultPoints();
  for (int at = 1; at <= points; ++at) {
    auto dir = Fresh();
    const fs::path home = dir->path();
    const Outcome outcome = RunWithFault({Fault::kDiskFull, at}, [&](const Say& say) {
      const HRESULT hr = store().write(home, 1);
      Disarm();
      say(Hex(hr));
      say(store().read(home));  // what the process that failed sees now
      return 0;
    });
    const std::vector<std::string> lines = Lines(outcome.output);
    ASSERT_EQ(lines.size(), 2u) << "disk full at call " << at << ": " << outcome.output;
    if (lines[0] == Hex(S_OK)) {
      // No write was left to fail once the fault point came.
      EXPECT_EQ(lines[1], Version(1)) << "call " << at;
      EXPECT_EQ(ReadBack(home), Version(1)) << "call " << at;
      continue;
    }
    EXPECT_EQ(lines[0], Hex(HresultFromWin32(ERROR_DISK_FULL))) << "call " << at;
    EXPECT_EQ(lines[1], Version(0)) << "call " << at;
    EXPECT_EQ(ReadBack(home), Version(0)) << "call " << at;
    EXPECT_EQ(Leftovers(home), std::vector<std::string>{}) << "call " << at;
    // Once there is room again, the same write goes through.
    EXPECT_EQ(RunWithFault({}, Writing(home, 1)).exit_code, 0) << "call " << at;
    EXPECT_EQ(ReadBack(home), Version(1)) << "call " << at;
  }
}

// A small tmpfs of its own (in a mount namespace of the child, so nothing outlives it), filled
// up before the write. Needs the right to mount; skipped where there is none.
TEST_P(CrashSafetyTest, OnARealFullDiskTheWriteFailsAndNothingIsLost) {
  TempDir mount_point;
  const fs::path home = mount_point.path();
  const Outcome outcome = RunWithFault({}, [&](const Say& say) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", home.c_str(), "tmpfs", 0, "size=8m") != 0) {
      say(std::string("skip: cannot mount a tmpfs here: ") + std::strerror(errno));
      return 0;
    }
    if (const std::string error = store().setup(home); !error.empty()) {
      say("setup: " + error);
      return 1;
    }
    const int filler = ::open((home / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::string chunk(4096, 'x');
    while (::write(filler, chunk.data(), chunk.size()) > 0) {
    }
    ::close(filler);
    const HRESULT hr = store().write(home, 1);
    say(Hex(hr));
    say(store().read(home));
    fs::remove(home / "filler");
    say(store().read(home));
    say(Hex(store().write(home, 1)));
    say(store().read(home));
    return 0;
  });
  const std::vector<std::string> lines = Lines(outcome.output);
  if (!lines.empty() && lines[0].starts_with("skip:")) GTEST_SKIP() << lines[0];
  ASSERT_EQ(lines.size(), 5u) << outcome.output;
  // A write either went through whole (SQLite may find room in pages it holds already) or
  // failed as a full disk. Reading on the full disk shows the same, or fails as a full disk too
  // (the embedded directory needs room for its shared-memory file just to open).
  const std::string full = "open: " + plat::StatusMessage(HresultFromWin32(ERROR_DISK_FULL));
  const int committed = lines[0] == Hex(S_OK) ? 1 : 0;
  if (!committed) {
    EXPECT_EQ(lines[0], Hex(HresultFromWin32(ERROR_DISK_FULL)));
  }
  EXPECT_TRUE(lines[1] == Version(committed) || lines[1] == full) << lines[1];
  EXPECT_EQ(lines[2], Version(committed)) << "once there is room again";
  EXPECT_EQ(lines[3], Hex(S_OK)) << "the write once there is room again";
  EXPECT_EQ(lines[4], Version(1));
}

INSTANTIATE_TEST_SUITE_P(Stores, CrashSafetyTest, ::testing::Range<std::size_t>(0, PersistedStores().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                           return PersistedStores()[info.param].name;
                         });

}  // namespace
}  // namespace crash
