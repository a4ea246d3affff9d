#pragma once
// How many requests the directory client has sent in this process, by kind: for benchmarks and
// tests that check how much a piece of work asks the directory.
#include <cstdint>

namespace plat::ads {

enum class DirectoryCall {
  kBind,    // a path bound (its entry read)
  kRead,    // an entry read again or read by name from a container
  kSearch,  // a search or a container's enumeration
  kWrite,   // an entry created, changed or deleted
};

struct DirectoryCallCounts {
  std::uint64_t binds = 0;
  std::uint64_t reads = 0;
  std::uint64_t searches = 0;
  std::uint64_t writes = 0;

  std::uint64_t total() const { return binds + reads + searches + writes; }
  DirectoryCallCounts operator-(const DirectoryCallCounts& since) const {
    return {binds - since.binds, reads - since.reads, searches - since.searches, writes - since.writes};
  }
};

void CountDirectoryCall(DirectoryCall call);
// The counts since the process started.
DirectoryCallCounts DirectoryCalls();

}  // namespace plat::ads
