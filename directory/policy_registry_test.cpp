#include "directory/policy_registry.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/base/status.h"

namespace reg = plat::reg;

namespace {

// Two private hives: a source and a destination, filled through the platform API.
class PolicyRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(reg::CreatePrivateHive(&source_), ERROR_SUCCESS);
    ASSERT_EQ(reg::CreatePrivateHive(&dest_), ERROR_SUCCESS);
  }
  void TearDown() override {
    reg::CloseKey(source_);
    reg::CloseKey(dest_);
  }

  static void Put(HKEY root, const std::string& key, const std::string& name,
                  const std::string& text) {
    HKEY k;
    ASSERT_EQ(reg::CreateKey(root, key, "", 0, CRegistry::kAccess, &k, nullptr), ERROR_SUCCESS);
    ASSERT_EQ(reg::SetValue(k, name, reg::REG_SZ, text.c_str(),
                            static_cast<std::uint32_t>(text.size() + 1)),
              ERROR_SUCCESS);
    reg::CloseKey(k);
  }

  // Every value of a key, name -> text, in enumeration order as "name=text;" too.
  static std::string Values(HKEY root, const std::string& key) {
    HKEY k;
    if (reg::OpenKey(root, key, CRegistry::kAccess, &k) != ERROR_SUCCESS) return "<missing>";
    std::string out;
    for (std::uint32_t i = 0;; ++i) {
      char name[2048];
      char data[4096];
      std::uint32_t nameSize = sizeof name, dataSize = sizeof data, type = 0;
      if (reg::EnumValue(k, i, name, &nameSize, &type, data, &dataSize) != ERROR_SUCCESS) break;
      out += std::string(name, nameSize) + "=" + std::string(data).substr(0, 8) + ";";
    }
    reg::CloseKey(k);
    return out;
  }

  template <typename Reg>
  void Copy(const std::string& from, const std::string& to, bool applyMarkers) {
    Reg source;
    ASSERT_TRUE(source.Open(from.c_str(), source_));
    source.CopyTo(to.c_str(), dest_, applyMarkers);
  }

  HKEY source_ = nullptr;
  HKEY dest_ = nullptr;
};

TEST_F(PolicyRegistryTest, CopyAppliesOrKeepsDeleteMarkers) {
  struct Case {
    bool policyAware, applyMarkers;
    std::string expected;
  } cases[] = {
      // Values are visited from the last to the first, so the destination sees them reversed.
      {false, true, "B=b;"},
      {true, true, "**del.A= ;B=b;"},
      {false, false, "A=a;**del.A= ;B=b;"},
      {true, false, "A=a;**del.A= ;B=b;"},
  };
  Put(source_, "P", "B", "b");
  Put(source_, "P", "**del.A", " ");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.policyAware) + std::to_string(c.applyMarkers));
    ASSERT_EQ(reg::DeleteTree(dest_, ""), ERROR_SUCCESS);
    Put(dest_, "Q", "A", "a");
    if (c.policyAware)
      Copy<CNBPRegistry>("P", "Q", c.applyMarkers);
    else
      Copy<CRegistry>("P", "Q", c.applyMarkers);
    EXPECT_EQ(Values(dest_, "Q"), c.expected);
  }
}

TEST_F(PolicyRegistryTest, MarkerNamesFollowTheirCaseRules) {
  Put(source_, "P", "**DELVALS.", " ");  // the all-values marker in any case: dropped
  Put(source_, "P", "**DEL.x", "1");     // another case of the prefix: an ordinary value
  Put(source_, "P", "**del.", "2");      // the bare prefix: an ordinary value
  Copy<CRegistry>("P", "Q", true);
  EXPECT_EQ(Values(dest_, "Q"), "**del.=2;**DEL.x=1;");
}

TEST_F(PolicyRegistryTest, PolicyAwareCopyRemovesStaleMarkersOfAnySize) {
  const std::string small = "short";
  const std::string large(700, 'L');  // beyond the first buffer: it grows and stays grown
  Put(source_, "P", "C", small);
  Put(source_, "P", "D", large);
  Put(source_, "P", "E", small);
  Put(dest_, "Q", "**del.C", " ");
  Put(dest_, "Q", "**del.D", " ");
  Put(dest_, "Q", "**del.E", " ");
  Copy<CNBPRegistry>("P", "Q", true);
  EXPECT_EQ(Values(dest_, "Q"), "E=short;D=LLLLLLLL;C=short;");

  HKEY q;
  ASSERT_EQ(reg::OpenKey(dest_, "Q", CRegistry::kAccess, &q), ERROR_SUCCESS);
  char data[1024];
  std::uint32_t size = sizeof data, type = 0;
  ASSERT_EQ(reg::QueryValue(q, "D", &type, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(data), large);
  reg::CloseKey(q);
}

TEST_F(PolicyRegistryTest, CopyRecursesIntoSubKeysOfTheSameKind) {
  Put(source_, "Root", "top", "t");
  Put(source_, "Root\\A\\Deep", "**del.gone", " ");
  Put(source_, "Root\\B", "b", "1");
  Put(dest_, "Target\\A\\Deep", "gone", "x");
  Copy<CNBPRegistry>("Root", "Target", true);
  EXPECT_EQ(Values(dest_, "Target"), "top=t;");
  EXPECT_EQ(Values(dest_, "Target\\A\\Deep"), "**del.gone= ;");
  EXPECT_EQ(Values(dest_, "Target\\B"), "b=1;");

  // An empty destination path copies into the destination root itself.
  CRegistry src;
  ASSERT_TRUE(src.Open("Root\\B", source_));
  src.CopyTo("", dest_, true);
  EXPECT_EQ(Values(dest_, ""), "b=1;");
}

TEST_F(PolicyRegistryTest, OpenCreateCloseAndErrors) {
  Put(source_, "K\\Sub1", "v", "1");
  Put(source_, "K\\Sub2", "v", "1");
  Put(source_, "K", "x", "1");

  CRegistry r;
  EXPECT_FALSE(r.Open(nullptr, source_));
  EXPECT_EQ(r.GetLastError(), static_cast<std::int32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(r.Open("Missing", source_));
  EXPECT_EQ(r.GetLastError(), static_cast<std::int32_t>(ERROR_FILE_NOT_FOUND));

  ASSERT_TRUE(r.Open("K", source_));
  EXPECT_EQ(r.GetKeyPath(), "K");
  EXPECT_EQ(r.GetSubKeyCount(), 2u);
  EXPECT_EQ(r.GetValueCount(), 1u);
  std::string text;
  EXPECT_TRUE(r.Read("x", text));
  EXPECT_EQ(text, "1");
  EXPECT_FALSE(r.Read("nope", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(r.SetValue("y", reg::REG_SZ, nullptr, 0));
  EXPECT_EQ(r.GetLastError(), static_cast<std::int32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(r.Write("n", 7u));
  std::uint32_t n = 0;
  EXPECT_TRUE(r.Read("n", n));
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(r.GetValueCount(), 1u);  // counts are those of the open
  EXPECT_TRUE(r.Close());
  EXPECT_EQ(r.GetKeyPath(), "");
  EXPECT_EQ(r.GetSubKeyCount(), 0u);
  EXPECT_TRUE(r.Close());  // closing a closed object succeeds

  // Create does not query the key information.
  CRegistry c;
  std::uint32_t disposition = 0;
  ASSERT_TRUE(c.Create("New\\Key", source_, nullptr, 0, CRegistry::kAccess, nullptr, &disposition));
  EXPECT_EQ(disposition, reg::REG_CREATED_NEW_KEY);
  EXPECT_EQ(c.GetKeyPath(), "New\\Key");
  EXPECT_FALSE(c.Create(nullptr));
}

TEST_F(PolicyRegistryTest, DeletingKeys) {
  Put(source_, "T\\A\\A1\\A2", "v", "1");
  Put(source_, "T\\B", "v", "1");
  Put(source_, "T\\C\\C1", "v", "1");
  Put(source_, "Top", "v", "1");

  CRegistry t;
  ASSERT_TRUE(t.Open("T", source_));
  EXPECT_TRUE(t.DeleteKey("A"));           // a plain name, with sub-keys of its own
  EXPECT_TRUE(t.DeleteKey("T\\C"));        // a path below the root
  EXPECT_EQ(Values(source_, "T\\A"), "<missing>");
  EXPECT_EQ(Values(source_, "T\\C"), "<missing>");
  EXPECT_EQ(Values(source_, "T\\B"), "v=1;");
  EXPECT_TRUE(t.DeleteThisKey());
  EXPECT_EQ(Values(source_, "T"), "<missing>");

  CRegistry top;  // a key right below the root: the root is its parent
  ASSERT_TRUE(top.Open("Top", source_));
  EXPECT_TRUE(top.DeleteThisKey());
  EXPECT_EQ(Values(source_, "Top"), "<missing>");
}

}  // namespace
