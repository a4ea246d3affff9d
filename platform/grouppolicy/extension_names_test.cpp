/*
 * Checks four things. The list stays sorted and unique whatever the order of Add calls. Parse
 * accepts lower-case GUIDs and surrounding blanks, and Format writes them back upper-case and
 * sorted. Removing an extension's last tool drops the extension. Malformed text is refused.
 */
#include "platform/grouppolicy/extension_names.h"

#include <gtest/gtest.h>

#include "platform/base/text.h"

namespace plat::gp {
namespace {

// The expected outputs follow from these texts: 35378EAC sorts before 42B5FAAE and 827D319E, and
// 0F6B957D sorts before D02B1F72.
constexpr Guid kRegistry = MakeGuid("{35378EAC-683F-11D2-A89A-00C04FBBCFA2}");
constexpr Guid kScripts = MakeGuid("{42B5FAAE-6536-11D2-AE5A-0000F87571E3}");
constexpr Guid kSecurity = MakeGuid("{827D319E-6EAC-11D2-A4EA-00C04F79F83A}");
constexpr Guid kToolA = MakeGuid("{0F6B957D-509E-11D1-A7CC-0000F87571E3}");
constexpr Guid kToolB = MakeGuid("{D02B1F72-3407-48AE-BA88-E8213C6761F1}");

std::string Text(const ExtensionList& list) { return Utf16ToUtf8(list.Format()); }

TEST(ExtensionList, AddsInSortedBracketedFormWithoutDuplicates) {
  ExtensionList list;
  list.Add(kSecurity, kToolB);
  list.Add(kRegistry, kToolB);
  list.Add(kSecurity, kToolA);
  // This repeats the pair added above, and the output holds it once.
  list.Add(kRegistry, kToolB);
  // The extension added second comes out first because it sorts lower; under the other extension,
  // kToolA comes before kToolB.
  EXPECT_EQ(Text(list),
            "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{D02B1F72-3407-48AE-BA88-E8213C6761F1}]"
            "[{827D319E-6EAC-11D2-A4EA-00C04F79F83A}{0F6B957D-509E-11D1-A7CC-0000F87571E3}"
            "{D02B1F72-3407-48AE-BA88-E8213C6761F1}]");
}

TEST(ExtensionList, ParsesWhatOtherToolsWroteAndWritesItSorted) {
  const auto list = ExtensionList::Parse(
      u" [{827d319e-6eac-11d2-a4ea-00c04f79f83a}{d02b1f72-3407-48ae-ba88-e8213c6761f1}]"
      u"[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{0F6B957D-509E-11D1-A7CC-0000F87571E3}] ");
  ASSERT_TRUE(list);
  EXPECT_EQ(Text(*list),
            "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{0F6B957D-509E-11D1-A7CC-0000F87571E3}]"
            "[{827D319E-6EAC-11D2-A4EA-00C04F79F83A}{D02B1F72-3407-48AE-BA88-E8213C6761F1}]");
}

TEST(ExtensionList, RemovingTheLastToolRemovesTheExtension) {
  ExtensionList list;
  list.Add(kScripts, kToolA);
  list.Add(kScripts, kToolB);
  // A GUID may be both the extension and a tool of its own entry.
  list.Add(kRegistry, kRegistry);
  list.Remove(kScripts, kToolA);
  list.Remove(kSecurity, kToolA);  // not listed: nothing happens
  EXPECT_EQ(Text(list),
            "[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}{35378EAC-683F-11D2-A89A-00C04FBBCFA2}]"
            "[{42B5FAAE-6536-11D2-AE5A-0000F87571E3}{D02B1F72-3407-48AE-BA88-E8213C6761F1}]");
  // Removing each remaining tool empties both entries, so the list is empty and formats to
  // nothing.
  list.Remove(kScripts, kToolB);
  list.Remove(kRegistry, kRegistry);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Text(list), "");
}

TEST(ExtensionList, BlankTextIsTheEmptyList) {
  for (std::u16string_view text : {u"", u" ", u"\t "}) {
    const auto list = ExtensionList::Parse(text);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
  }
}

TEST(ExtensionList, MalformedTextIsRefused) {
  for (std::u16string_view text : {
           // These are refused in turn: no brackets, no closing bracket, an empty body, a body
           // that is not a multiple of 38 characters, an unreadable GUID, and text after the last
           // bracket.
           u"{35378EAC-683F-11D2-A89A-00C04FBBCFA2}",
           u"[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}",
           u"[]",
           u"[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}x]",
           u"[{35378EAC-683F-11D2-A89A-00C04FBBCFZZ}]",
           u"[{35378EAC-683F-11D2-A89A-00C04FBBCFA2}] junk",
       }) {
    EXPECT_FALSE(ExtensionList::Parse(text)) << Utf16ToUtf8(text);
  }
}

}  // namespace
}  // namespace plat::gp
