/*
 * Checks RaiseRevision against a table of versions. Each save raises only the half for its own
 * section, and a half at 0xFFFF goes on at 1 without carrying into the other half.
 */
#include "platform/grouppolicy/gpo_version.h"

#include <gtest/gtest.h>

namespace plat::gp {
namespace {

TEST(GpoVersion, ASaveRaisesOnlyItsOwnHalf) {
  struct Case {
    std::uint32_t before;
    bool machine;
    std::uint32_t after;
  } cases[] = {
      {0x00000000, true, 0x00000001},  {0x00000000, false, 0x00010000},
      {0x00030005, true, 0x00030006},  {0x00030005, false, 0x00040005},
      {0x0003FFFF, true, 0x00030001},  // no carry into the user half, and never back to 0
      {0xFFFF0002, false, 0x00010002}, {0xFFFFFFFF, true, 0xFFFF0001},
  };
  for (const Case& c : cases) {
    // On failure the message shows the starting version in hex and which section was saved.
    EXPECT_EQ(RaiseRevision(c.before, c.machine), c.after)
        << std::hex << c.before << (c.machine ? " machine" : " user");
  }
}

}  // namespace
}  // namespace plat::gp
