/*
 * Tests the hive side of the policy file against a fresh private hive for each test. The fixture
 * creates the hive in its constructor, Key creates or opens a path below it and remembers the
 * handle, TearDown closes those handles and the destructor then closes the hive. The tests check
 * the order and encoding CollectRecords produces, that stored records collect back equal, that an
 * empty hive gives no records, and that keys deeper than the registry holds are refused without
 * changing the hive.
 */
#include "platform/grouppolicy/policy_hive.h"

#include <gtest/gtest.h>

#include "platform/registry/registry_values.h"

namespace plat::gp {
namespace {

std::vector<std::uint8_t> Utf16Data(std::u16string_view text) {
  std::vector<std::uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

class PolicyHiveTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, since a constructor cannot return early from a fatal failure.
  PolicyHiveTest() { EXPECT_EQ(reg::CreatePrivateHive(&root_), ERROR_SUCCESS); }
  ~PolicyHiveTest() override { reg::CloseKey(root_); }

  // Handles from Key stay open until TearDown, which runs before the destructor closes root_.
  reg::HKEY Key(std::string_view path) {
    reg::HKEY key = nullptr;
    EXPECT_EQ(reg::CreateKey(root_, path, "", 0, reg::KEY_ALL_ACCESS, &key, nullptr),
              ERROR_SUCCESS);
    opened_.push_back(key);
    return key;
  }
  void TearDown() override {
    for (reg::HKEY key : opened_) reg::CloseKey(key);
  }

  reg::HKEY root_ = nullptr;
  std::vector<reg::HKEY> opened_;
};

// What a program writes through the registry becomes the records of the policy file: text
// written in 8-bit form is stored as UTF-16, other data byte for byte, markers as values.
TEST_F(PolicyHiveTest, CollectsValuesKeyByKeyWithSubKeysByName) {
  // Created first yet collected last: sub-keys are ordered by name, not by when they were made.
  Key("Software\\Zeta");
  reg::HKEY policies = Key("Software\\Policies\\Test");
  // The name is written as 8-bit UTF-8 and expected back as UTF-16 string data.
  ASSERT_EQ(reg::SetString(policies, "Wallpaper", "caf\xc3\xa9.bmp"), ERROR_SUCCESS);
  ASSERT_EQ(reg::SetDword(policies, "Timeout", 93), ERROR_SUCCESS);
  ASSERT_EQ(reg::SetString(policies, "**del.Old", " "), ERROR_SUCCESS);
  reg::HKEY inner = Key("Software\\Policies\\Test\\Inner");
  // Five units, "a", NUL, "b", NUL, NUL, so the value is 10 bytes.
  const std::u16string multi = std::u16string(u"a\0b\0\0", 5);
  ASSERT_EQ(reg::SetValue(inner, u"List", reg::REG_MULTI_SZ, multi.data(),
                          static_cast<std::uint32_t>(multi.size() * 2)),
            ERROR_SUCCESS);
  // Holds nothing, so it is collected as a key-only record; Software and Software\\Policies hold
  // only sub-keys and give no record.
  Key("Software\\Empty");

  std::vector<PolicyRecord> records;
  ASSERT_EQ(CollectRecords(root_, &records), S_OK);
  // Under Software the sub-keys come as Empty, Policies, Zeta by name, and Test's values come
  // before its sub-key Inner.
  const std::vector<PolicyRecord> expected = {
      {u"Software\\Empty", u"", reg::REG_NONE, {}},
      {u"Software\\Policies\\Test", u"Wallpaper", reg::REG_SZ, Utf16Data(u"caf\u00e9.bmp")},
      {u"Software\\Policies\\Test", u"Timeout", reg::REG_DWORD, {93, 0, 0, 0}},
      {u"Software\\Policies\\Test", u"**del.Old", reg::REG_SZ, Utf16Data(u" ")},
      {u"Software\\Policies\\Test\\Inner", u"List", reg::REG_MULTI_SZ,
       {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
      {u"Software\\Zeta", u"", reg::REG_NONE, {}},
  };
  EXPECT_EQ(records, expected);
}

TEST_F(PolicyHiveTest, StoredRecordsCollectBackUnchanged) {
  // Listed in the order CollectRecords walks, values before sub-keys and keys by name, so the
  // collected vector can equal this one.
  const std::vector<PolicyRecord> records = {
      {u"Software\\A", u"Name", reg::REG_EXPAND_SZ, Utf16Data(u"%SystemRoot%\\x")},
      {u"Software\\A", u"", reg::REG_SZ, Utf16Data(u"default value")},
      {u"Software\\A\\B", u"**delvals.", reg::REG_SZ, Utf16Data(u" ")},
      {u"Software\\A\\B", u"Bytes", reg::REG_BINARY, {0x5B, 0x00, 0x3B, 0x00}},
      {u"Software\\C", u"", reg::REG_NONE, {}},
  };
  ASSERT_EQ(StoreRecords(root_, records), S_OK);
  std::vector<PolicyRecord> read;
  ASSERT_EQ(CollectRecords(root_, &read), S_OK);
  EXPECT_EQ(read, records);

  // Read through the 8-bit string call, the UTF-16 data comes back as the original text.
  std::string text;
  reg::HKEY a = nullptr;
  ASSERT_EQ(reg::OpenKey(root_, "Software\\A", reg::KEY_READ, &a), ERROR_SUCCESS);
  EXPECT_EQ(reg::GetString(a, "Name", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "%SystemRoot%\\x");
  reg::CloseKey(a);
}

TEST_F(PolicyHiveTest, AnEmptyHiveHasNoRecords) {
  std::vector<PolicyRecord> records;
  ASSERT_EQ(CollectRecords(root_, &records), S_OK);
  EXPECT_TRUE(records.empty());
}

// A registry policy file may name a key of any depth (200,000 components fit in 800 KB); the
// hive refuses what the registry cannot hold instead of building a tree that no walk survives.
TEST_F(PolicyHiveTest, KeysDeeperThanTheRegistryHoldsAreRefused) {
  // key_of_depth(3) is "k\\k\\k".
  auto key_of_depth = [](std::size_t depth) {
    std::u16string key = u"k";
    for (std::size_t i = 1; i < depth; ++i) key += u"\\k";
    return key;
  };
  const std::vector<PolicyRecord> deepest = {
      {key_of_depth(reg::kMaxKeyDepth), u"Value", reg::REG_DWORD, {1, 0, 0, 0}}};
  // A key exactly kMaxKeyDepth deep is stored and collected back.
  ASSERT_EQ(StoreRecords(root_, deepest), S_OK);
  std::vector<PolicyRecord> read;
  ASSERT_EQ(CollectRecords(root_, &read), S_OK);
  EXPECT_EQ(read, deepest);

  // One level past the limit and a far deeper key are both refused, and the reason gives the
  // depth.
  for (std::size_t depth : {reg::kMaxKeyDepth + 1, std::size_t{200000}}) {
    std::string why;
    EXPECT_EQ(StoreRecords(root_, {{key_of_depth(depth), u"", reg::REG_NONE, {}}}, &why),
              HresultFromWin32(ERROR_BAD_PATHNAME));
    EXPECT_NE(why.find(std::to_string(depth) + " levels deep"), std::string::npos) << why;
  }
  // Collecting again still gives only the first record, so the refused stores left no key the walk
  // reports.
  ASSERT_EQ(CollectRecords(root_, &read), S_OK);
  EXPECT_EQ(read, deepest);
}

}  // namespace
}  // namespace plat::gp
