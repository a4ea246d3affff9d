/*
 * Tests ParseRangedName on well-formed and malformed names. It tests CompleteRangedAttributes
 * against fake fetch functions: one that serves seven values three at a time, one that fails, and
 * one that answers without progress.
 */
#include "platform/ads/ldap/ranged_values.h"

#include <gtest/gtest.h>

namespace plat::ads::ldap {
namespace {

TEST(RangedValues, RangeOptionsParse) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    std::size_t low;
    std::optional<std::size_t> high;
  };
  // The second case shows that the option name matches regardless of case; the last case has no
  // attribute name before the option.
  const Case cases[] = {
      {"member;range=0-1499", true, "member", 0, 1499},
      {"member;Range=1500-*", true, "member", 1500, std::nullopt},
      {"member", false, "", 0, std::nullopt},
      {"member;range=5", false, "", 0, std::nullopt},
      {"member;range=9-3", false, "", 0, std::nullopt},
      {"member;range=a-*", false, "", 0, std::nullopt},
      {";range=0-1", false, "", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseRangedName(c.text);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->name, c.name);
    EXPECT_EQ(parsed->low, c.low);
    EXPECT_EQ(parsed->high, c.high);
  }
}

TEST(RangedValues, FollowingRangesAreJoinedUnderTheAttributesName) {
  // A server that hands out three values at a time, of seven.
  const std::vector<std::string> all = {"a", "b", "c", "d", "e", "f", "g"};
  std::vector<std::string> asked;
  // Serves indexes low to low+2, capped at the last index, and answers with "-*" once it reaches
  // the end, as a server does for the last range.
  const RangeFetch fetch = [&](const std::string& dn, const std::string& request, Attribute* out) {
    EXPECT_EQ(dn, "CN=Big");
    asked.push_back(request);
    const auto range = ParseRangedName(request);
    const std::size_t low = range->low, high = std::min(low + 2, all.size() - 1);
    const bool last = high == all.size() - 1;
    out->name = "member;range=" + std::to_string(low) + "-" + (last ? "*" : std::to_string(high));
    out->values.assign(all.begin() + low, all.begin() + high + 1);
    return S_OK;
  };
  // The plain cn attribute has no range option and must come through unchanged.
  Entry entry{"CN=Big", {{"cn", {"Big"}, {}}, {"member;range=0-2", {"a", "b", "c"}, {}}}};
  ASSERT_EQ(CompleteRangedAttributes(&entry, fetch), S_OK);
  ASSERT_EQ(entry.attributes.size(), 2u);
  EXPECT_EQ(entry.attributes[1].name, "member");
  EXPECT_EQ(entry.attributes[1].values, all);
  // Trace: the first reply covers 0-2, so 3-* is asked and 3-5 comes back; then 6-* is asked and
  // the reply 6-* with one value ends the loop.
  EXPECT_EQ(asked, (std::vector<std::string>{"member;range=3-*", "member;range=6-*"}));

  // A failure is passed on; a server that makes no progress ends the loop.
  Entry failing{"CN=Big", {{"member;range=0-2", {"a", "b", "c"}, {}}}};
  // The first failing fetch ends the call with that status.
  EXPECT_EQ(CompleteRangedAttributes(&failing,
                                     [](const std::string&, const std::string&, Attribute*) {
                                       return HresultFromWin32(ERROR_DS_SERVER_DOWN);
                                     }),
            HresultFromWin32(ERROR_DS_SERVER_DOWN));
  Entry stuck{"CN=Big", {{"member;range=0-2", {"a", "b", "c"}, {}}}};
  int calls = 0;
  EXPECT_EQ(CompleteRangedAttributes(&stuck,
                                     [&](const std::string&, const std::string&, Attribute* out) {
                                       ++calls;
                                       // Answers with low 0 where 3 was asked, so the loop stops
                                       // after one call and "a" is not appended.
                                       out->name = "member;range=0-2";
                                       out->values = {"a"};
                                       return S_OK;
                                     }),
            S_OK);
  EXPECT_EQ(calls, 1);
  // Renamed to the plain name even though the loop stopped early.
  EXPECT_EQ(stuck.attributes[0].name, "member");
}

}  // namespace
}  // namespace plat::ads::ldap
