/*
 * Tests the registry API twice per case through a parameterised fixture: once on a private hive
 * from CreatePrivateHive and once on HKEY_CURRENT_USER backed by a scoped home folder. Each test
 * builds keys through the fixture's Create helper and reads them back with the SubKeyNames and
 * ValueNames enumerators. The cases cover case-insensitive names, creation-order enumeration,
 * buffer sizing, deletion rules, dead handles, narrow/wide conversion, access masks, one-shot
 * change callbacks, volatile keys and the depth limit. Each test closes the handles it opens, and
 * TearDown closes the root.
 */
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <vector>

#include "platform/base/status.h"
#include "platform/registry/registry_values.h"
#include "tests/support/temp_dir.h"

namespace plat::reg {
namespace {

// Selects the root a test runs against; the names given in INSTANTIATE_TEST_SUITE_P come from this
// value.
enum class HiveKind { kPrivate, kPersisted };

// Every semantic test runs on a private hive and on a persisted root (in a fresh state folder),
// so the write-through path sees the same cases as the in-memory one.
class RegistryTest : public testing::TestWithParam<HiveKind> {
 protected:
  // home_ is built before SetUp runs, so the persisted root already points at a fresh folder when
  // the first key is written.
  void SetUp() override {
    if (GetParam() == HiveKind::kPrivate) {
      ASSERT_EQ(CreatePrivateHive(&root_), ERROR_SUCCESS);
    } else {
      root_ = HKEY_CURRENT_USER;
    }
  }
  // TearDown runs before the members are destroyed, so the root is closed while the scoped home
  // folder still exists.
  void TearDown() override { CloseKey(root_); }

  // Creates or opens path under parent, or under root_ when parent is null. A failure is only an
  // EXPECT, so the test continues and gets a null handle back; the path is streamed into the
  // failure message.
  HKEY Create(std::string_view path, HKEY parent = nullptr) {
    HKEY key = nullptr;
    EXPECT_EQ(CreateKey(parent ? parent : root_, path, "", 0, KEY_ALL_ACCESS, &key, nullptr),
              ERROR_SUCCESS)
        << path;
    return key;
  }

  // Provides the fresh state folder the persisted root writes into; PrivateHive also reads its
  // path().
  nimba::test::ScopedNimbaHome home_;
  HKEY root_ = nullptr;
};

// Collects sub-key names in enumeration order by walking indexes until ERROR_NO_MORE_ITEMS. Any
// other error is recorded as a failure and ends the walk, so a broken enumerator cannot loop
// forever.
std::vector<std::string> SubKeyNames(HKEY key) {
  std::vector<std::string> names;
  char name[256];
  for (std::uint32_t i = 0;; ++i) {
    // size must be reset on every pass because EnumKey overwrites it with the returned name's
    // length, without the terminator.
    std::uint32_t size = sizeof name;
    std::uint32_t error = EnumKey(key, i, name, &size, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(error, ERROR_SUCCESS);
    if (error) break;
    // Uses the returned length rather than strlen, so the name comes out exactly as reported.
    names.emplace_back(name, size);
  }
  return names;
}

// Same walk as SubKeyNames, but over value names through EnumValue.
std::vector<std::string> ValueNames(HKEY key) {
  std::vector<std::string> names;
  char name[256];
  for (std::uint32_t i = 0;; ++i) {
    std::uint32_t size = sizeof name;
    std::uint32_t error = EnumValue(key, i, name, &size, nullptr, nullptr, nullptr);
    if (error == ERROR_NO_MORE_ITEMS) break;
    EXPECT_EQ(error, ERROR_SUCCESS);
    if (error) break;
    names.emplace_back(name, size);
  }
  return names;
}

using Names = std::vector<std::string>;

// A second SetString under another spelling overwrites the first value, yet enumeration still
// shows "NoRun". The same holds for keys: "SOFTWARE" and "software" reach the key first created as
// "Software".
TEST_P(RegistryTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  HKEY key = Create("Software\\Policies");
  EXPECT_EQ(SetString(key, "NoRun", "1"), ERROR_SUCCESS);
  EXPECT_EQ(SetString(key, "NORUN", "2"), ERROR_SUCCESS);

  HKEY again = nullptr;
  ASSERT_EQ(OpenKey(root_, "SOFTWARE\\policies", KEY_READ, &again), ERROR_SUCCESS);
  std::string text;
  EXPECT_EQ(GetString(again, "norun", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "2");
  EXPECT_EQ(ValueNames(again), Names{"NoRun"});
  EXPECT_EQ(SubKeyNames(root_), Names{"Software"});

  std::uint32_t disposition = 0;
  HKEY same = nullptr;
  EXPECT_EQ(CreateKey(root_, "software", "", 0, KEY_READ, &same, &disposition), ERROR_SUCCESS);
  // Opening through CreateKey with a different case must report the existing key rather than make
  // a sibling.
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(SubKeyNames(same), Names{"Policies"});
  for (HKEY h : {key, again, same}) EXPECT_EQ(CloseKey(h), ERROR_SUCCESS);
}

// Enumeration follows insertion order, not alphabetical order: "Zeta" stays before "alpha".
TEST_P(RegistryTest, EnumeratesInCreationOrder) {
  HKEY key = Create("Order");
  for (const char* name : {"Zeta", "alpha", "Mid"}) CloseKey(Create(name, key));
  for (const char* name : {"z", "A", "m", "b"}) EXPECT_EQ(SetDword(key, name, 1), ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(key), (Names{"Zeta", "alpha", "Mid"}));
  EXPECT_EQ(ValueNames(key), (Names{"z", "A", "m", "b"}));

  // Rewriting keeps a value's place; deleting closes the gap.
  EXPECT_EQ(SetDword(key, "A", 2), ERROR_SUCCESS);
  EXPECT_EQ(DeleteValue(key, "m"), ERROR_SUCCESS);
  EXPECT_EQ(DeleteKey(key, "alpha"), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), (Names{"z", "A", "b"}));
  EXPECT_EQ(SubKeyNames(key), (Names{"Zeta", "Mid"}));
  CloseKey(key);
}

// On ERROR_MORE_DATA the size field reports what is needed and the buffer stays untouched. For
// names the reported count excludes the terminator, so the 11-character name needs 12.
TEST_P(RegistryTest, TooSmallBuffersReportTheSizeNeededAndCopyNothing) {
  HKEY key = Create("Sizes");
  CloseKey(Create("Eleven-char", key));
  const char data[] = "0123456789";  // 11 bytes with the terminator
  ASSERT_EQ(SetValue(key, "Name5", REG_SZ, data, sizeof data), ERROR_SUCCESS);

  char name[32];
  std::uint32_t name_size = 11;  // no room for the terminator
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(EnumKey(key, 0, name, &name_size, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(name_size, 11u);
  EXPECT_EQ(name[0], 'x');
  name_size = 12;
  EXPECT_EQ(EnumKey(key, 0, name, &name_size, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name), "Eleven-char");

  // "Name5" needs 6 name slots with its terminator, and the data is 11 bytes. Either one falling
  // short fails the whole call, yet both sizes and the type are still reported.
  struct Case {
    std::uint32_t name_room, data_room, expected;
  } cases[] = {
      {6, 11, ERROR_SUCCESS},    // both fit exactly
      {5, 11, ERROR_MORE_DATA},  // the name lacks room for its terminator
      {6, 10, ERROR_MORE_DATA},  // the data is one byte short
  };
  for (const auto& c : cases) {
    char buffer[32];
    std::memset(buffer, 'x', sizeof buffer);
    std::uint32_t type = 0, nsize = c.name_room, dsize = c.data_room;
    EXPECT_EQ(EnumValue(key, 0, name, &nsize, &type, buffer, &dsize), c.expected);
    EXPECT_EQ(nsize, 5u);
    EXPECT_EQ(dsize, sizeof data);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(buffer[0], c.expected == ERROR_SUCCESS ? '0' : 'x');
  }

  std::uint32_t size = 0, type = 0;
  // A null data pointer with a size pointer is a size-only query. The name is looked up
  // case-insensitively.
  EXPECT_EQ(QueryValue(key, "name5", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof data);
  char small[4];
  size = sizeof small;
  EXPECT_EQ(QueryValue(key, "name5", &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof data);
  CloseKey(key);
}

// DeleteKey refuses any key that still has sub-keys, and refuses an empty path, which names the
// key itself. DeleteTree removes whole subtrees.
TEST_P(RegistryTest, KeyWithSubKeysIsNotDeletedButATreeIs) {
  HKEY top = Create("Top");
  CloseKey(Create("Child\\Grandchild", top));
  EXPECT_EQ(SetDword(top, "v", 1), ERROR_SUCCESS);

  EXPECT_EQ(DeleteKey(root_, "Top"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DeleteKey(top, "Child"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(SubKeyNames(top), Names{"Child"});
  EXPECT_EQ(DeleteKey(top, ""), ERROR_ACCESS_DENIED);
  // An empty path on the root names the hive root itself, which must not be deleted.
  EXPECT_EQ(DeleteKey(root_, ""), ERROR_ACCESS_DENIED);  // a hive root stays

  // An empty sub-key path empties the key itself.
  EXPECT_EQ(DeleteTree(top, ""), ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(top), Names{});
  EXPECT_EQ(ValueNames(top), Names{});
  // After DeleteTree with an empty path the key stays alive and writable; only its contents go.
  EXPECT_EQ(SetDword(top, "still-usable", 1), ERROR_SUCCESS);

  CloseKey(Create("Child\\Grandchild", top));
  EXPECT_EQ(DeleteTree(root_, "top"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(OpenKey(root_, "Top", KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(gone, nullptr);
  EXPECT_EQ(DeleteTree(root_, "Top"), ERROR_FILE_NOT_FOUND);
  // The handle to a key removed by DeleteTree still closes successfully.
  EXPECT_EQ(CloseKey(top), ERROR_SUCCESS);
}

// Every operation on a handle whose key was deleted, including one deleted through an ancestor,
// returns ERROR_KEY_DELETED instead of touching whatever lives at that path now.
TEST_P(RegistryTest, HandlesOnADeletedKeyFailCleanly) {
  HKEY parent = Create("Doomed");
  HKEY child = Create("Child", parent);
  ASSERT_EQ(SetDword(child, "v", 7), ERROR_SUCCESS);
  ASSERT_EQ(DeleteTree(root_, "Doomed"), ERROR_SUCCESS);

  std::uint32_t number = 0;
  char name[16];
  std::uint32_t size = sizeof name;
  KeyInfo info;
  HKEY sub = nullptr;
  // size is not reset between iterations; that does not matter because each call fails before
  // using the buffer.
  for (HKEY h : {parent, child}) {
    EXPECT_EQ(GetDword(h, "v", &number), ERROR_KEY_DELETED);
    EXPECT_EQ(SetDword(h, "v", 1), ERROR_KEY_DELETED);
    EXPECT_EQ(EnumKey(h, 0, name, &size, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(QueryInfoKey(h, &info), ERROR_KEY_DELETED);
    EXPECT_EQ(CreateKey(h, "New", "", 0, KEY_ALL_ACCESS, &sub, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(OpenKey(h, "", KEY_READ, &sub), ERROR_KEY_DELETED);
    EXPECT_EQ(FlushKey(h), ERROR_KEY_DELETED);
  }
  // A key created again under the same name is a new key; the old handles stay dead.
  HKEY reborn = Create("Doomed\\Child");
  EXPECT_EQ(GetDword(reborn, "v", &number), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetDword(child, "v", &number), ERROR_KEY_DELETED);
  for (HKEY h : {parent, child, reborn}) EXPECT_EQ(CloseKey(h), ERROR_SUCCESS);
  // Closing succeeds once; a second close of the same handle is an unknown handle.
  EXPECT_EQ(CloseKey(child), ERROR_INVALID_HANDLE);
}

// Maxima are measured in the caller's width: UTF-8 bytes for KeyInfo and UTF-16 units for
// KeyInfoW, both without terminators. For example, "Größe" is 7 bytes but 5 units, and the child
// class "KlasseX" sets max_class_len, not the key's own class.
TEST_P(RegistryTest, QueryInfoReportsCountsAndMaximaInTheCallersWidth) {
  HKEY key = nullptr;
  ASSERT_EQ(CreateKey(root_, "Info", "ParentClass", 0, KEY_ALL_ACCESS, &key, nullptr),
            ERROR_SUCCESS);
  HKEY sub = nullptr;
  // "Straße": 7 bytes, 6 UTF-16 units.
  ASSERT_EQ(CreateKey(key, "Stra\u00DFe", "KlasseX", 0, KEY_READ, &sub, nullptr), ERROR_SUCCESS);
  CloseKey(sub);
  CloseKey(Create("ab", key));
  ASSERT_EQ(SetString(key, "Gr\u00F6\u00DFe", "\u20AC"), ERROR_SUCCESS);
  const std::uint8_t blob[10] = {};
  ASSERT_EQ(SetValue(key, "b", REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);

  KeyInfo narrow;
  ASSERT_EQ(QueryInfoKey(key, &narrow), ERROR_SUCCESS);
  EXPECT_EQ(narrow.class_name, "ParentClass");
  EXPECT_EQ(narrow.sub_keys, 2u);
  EXPECT_EQ(narrow.values, 2u);
  EXPECT_EQ(narrow.max_sub_key_len, 7u);
  EXPECT_EQ(narrow.max_class_len, 7u);
  EXPECT_EQ(narrow.max_value_name_len, 7u);
  // The 10-byte blob is the longest value in both widths; the "€" string is only 4 bytes either
  // way.
  EXPECT_EQ(narrow.max_value_len, 10u);
  EXPECT_EQ(narrow.security_descriptor_size, 0u);

  KeyInfoW wide;
  ASSERT_EQ(QueryInfoKey(key, &wide), ERROR_SUCCESS);
  EXPECT_EQ(wide.class_name, u"ParentClass");
  EXPECT_EQ(wide.max_sub_key_len, 6u);
  EXPECT_EQ(wide.max_value_name_len, 5u);
  EXPECT_EQ(wide.max_value_len, 10u);

  // "€" + terminator: 4 UTF-8 bytes read narrow, 4 bytes of UTF-16 read wide; a longer
  // string shows the difference.
  ASSERT_EQ(SetString(key, "b", "\u20AC\u20AC\u20AC\u20AC"), ERROR_SUCCESS);
  ASSERT_EQ(QueryInfoKey(key, &narrow), ERROR_SUCCESS);
  ASSERT_EQ(QueryInfoKey(key, &wide), ERROR_SUCCESS);
  EXPECT_EQ(narrow.max_value_len, 13u);
  EXPECT_EQ(wide.max_value_len, 10u);

  // Last write time is a file time of now (100 ns units since 1601).
  double seconds = static_cast<double>(narrow.last_write_time - 116444736000000000ull) / 1e7;
  EXPECT_NEAR(seconds, static_cast<double>(std::time(nullptr)), 60.0);
  std::uint64_t sub_time = 0;
  char name[16];
  std::uint32_t size = sizeof name;
  // Index 1 is "ab", the second child created. Its time cannot be later than the parent's, which
  // was written after it.
  ASSERT_EQ(EnumKey(key, 1, name, &size, nullptr, nullptr, &sub_time), ERROR_SUCCESS);
  EXPECT_GT(sub_time, 0u);
  EXPECT_LE(sub_time, narrow.last_write_time);
  CloseKey(key);
}

// String types are stored once and converted to the reader's width. For example, "Grüße" is 8
// UTF-8 bytes with its terminator, but 6 units or 12 bytes when queried wide.
TEST_P(RegistryTest, StringDataConvertsBetweenWidthsOtherDataDoesNot) {
  HKEY key = Create("Widths");
  const char narrow_text[] = "Gr\u00FC\u00DFe";
  ASSERT_EQ(SetValue(key, "n", REG_SZ, narrow_text, sizeof narrow_text), ERROR_SUCCESS);
  std::u16string wide;
  EXPECT_EQ(GetString(key, u"N", &wide), ERROR_SUCCESS);
  EXPECT_EQ(wide, u"Gr\u00FC\u00DFe");
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(QueryValue(key, u"n", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 12u);  // six UTF-16 units including the terminator

  // Multi-strings keep their inner terminators; wide data read wide is byte for byte.
  const char16_t multi[] = u"a\0\u00E9\0";
  ASSERT_EQ(SetValue(key, u"m", REG_MULTI_SZ, multi, sizeof multi), ERROR_SUCCESS);
  std::string bytes;
  EXPECT_EQ(GetValue(key, "m", &type, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, std::string("a\0\xC3\xA9\0\0", 6));
  EXPECT_EQ(GetValue(key, u"m", &type, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(multi), sizeof multi));

  // Binary data and strings stored with an odd size come back exactly in their own width.
  const char raw[] = {'\xFF', '\0', 'a'};
  // Non-string types, including the arbitrary type 42, come back byte for byte whatever the width
  // of the writer and reader.
  for (std::uint32_t t : {REG_BINARY, REG_DWORD, REG_QWORD, 42u}) {
    ASSERT_EQ(SetValue(key, u"raw", t, raw, sizeof raw), ERROR_SUCCESS);
    EXPECT_EQ(GetValue(key, "raw", &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, t);
    EXPECT_EQ(bytes, std::string(raw, sizeof raw));
  }
  // Three bytes cannot be UTF-16, yet a REG_SZ of that size written and read wide returns
  // unchanged.
  ASSERT_EQ(SetValue(key, u"odd", REG_SZ, raw, sizeof raw), ERROR_SUCCESS);
  EXPECT_EQ(GetValue(key, u"odd", &type, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(bytes, std::string(raw, sizeof raw));

  // Wide names read back as UTF-8 and the other way round.
  HKEY sub = nullptr;
  ASSERT_EQ(CreateKey(key, u"Schl\u00FCssel", u"", 0, KEY_ALL_ACCESS, &sub, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(key), Names{"Schl\xC3\xBCssel"});
  char16_t wname[16];
  // wsize counts char16_t units, and on success it holds the name's length without the terminator.
  std::uint32_t wsize = 16;
  EXPECT_EQ(EnumKey(key, 0, wname, &wsize, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(wname, wsize), u"Schl\u00FCssel");
  for (HKEY h : {key, sub}) CloseKey(h);
}

// All calls in the table run while the array is initialised, in order, before any result is
// checked. The what string only labels a failing case.
TEST_P(RegistryTest, BadArgumentsAndMissingThingsGiveTheirErrors) {
  HKEY key = Create("Args");
  HKEY out = nullptr;
  std::uint32_t type = 0, size = 4;
  char buffer[4];
  struct Case {
    const char* what;
    std::uint32_t got, expected;
  } cases[] = {
      {"missing key", OpenKey(key, "Nope", KEY_READ, &out), ERROR_FILE_NOT_FOUND},
      {"missing value", QueryValue(key, "nope", &type, nullptr, nullptr), ERROR_FILE_NOT_FOUND},
      {"delete missing value", DeleteValue(key, "nope"), ERROR_FILE_NOT_FOUND},
      {"delete missing key", DeleteKey(key, "Nope"), ERROR_FILE_NOT_FOUND},
      {"leading backslash", OpenKey(key, "\\a", KEY_READ, &out), ERROR_BAD_PATHNAME},
      {"doubled backslash", CreateKey(key, "a\\\\b", "", 0, KEY_READ, &out, nullptr),
       ERROR_BAD_PATHNAME},
      {"trailing backslash", CreateKey(key, "a\\", "", 0, KEY_READ, &out, nullptr),
       ERROR_BAD_PATHNAME},
      {"no result pointer", OpenKey(key, "", KEY_READ, nullptr), ERROR_INVALID_PARAMETER},
      {"unknown option", CreateKey(key, "a", "", 0x80, KEY_READ, &out, nullptr),
       ERROR_INVALID_PARAMETER},
      {"data pointer without size", QueryValue(key, "x", &type, buffer, nullptr),
       ERROR_INVALID_PARAMETER},
      {"size without data", SetValue(key, "x", REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER},
      {"no name buffer", EnumKey(key, 0, static_cast<char*>(nullptr), &size, nullptr, nullptr,
                                 nullptr),
       ERROR_INVALID_PARAMETER},
      {"no filter", NotifyChangeKeyValue(key, false, 0, [](std::uint32_t) {}),
       ERROR_INVALID_PARAMETER},
      {"unknown handle", SetDword(reinterpret_cast<HKEY>(std::uintptr_t{0x12345}), "x", 1),
       ERROR_INVALID_HANDLE},
      {"past the end", EnumValue(key, 0, buffer, &size, nullptr, nullptr, nullptr),
       ERROR_NO_MORE_ITEMS},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // Each failed CreateKey, whether from a bad path or an unknown option, must leave nothing
  // behind.
  EXPECT_EQ(SubKeyNames(key), Names{});  // none of the failed creations left a key behind

  // An empty value name is the default value; empty data is allowed.
  EXPECT_EQ(SetValue(key, "", REG_SZ, nullptr, 0), ERROR_SUCCESS);
  EXPECT_EQ(QueryValue(key, "", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 0u);
  CloseKey(key);
}

// KEY_READ and GENERIC_READ handles refuse every write. A KEY_SET_VALUE handle may write values
// but may neither read them nor register a change watch.
TEST_P(RegistryTest, HandlesGrantOnlyTheAccessTheyWereOpenedWith) {
  CloseKey(Create("Acl"));
  HKEY reader = nullptr, writer = nullptr, generic = nullptr, sub = nullptr;
  ASSERT_EQ(OpenKey(root_, "Acl", KEY_READ, &reader), ERROR_SUCCESS);
  ASSERT_EQ(OpenKey(root_, "Acl", KEY_SET_VALUE, &writer), ERROR_SUCCESS);
  ASSERT_EQ(OpenKey(root_, "Acl", GENERIC_READ, &generic), ERROR_SUCCESS);
  std::uint32_t number = 0;
  for (HKEY h : {reader, generic}) {
    EXPECT_EQ(SetDword(h, "v", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(CreateKey(h, "Sub", "", 0, KEY_ALL_ACCESS, &sub, nullptr), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DeleteTree(h, ""), ERROR_ACCESS_DENIED);
  }
  EXPECT_EQ(SetDword(writer, "v", 1), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(writer, "v", &number), ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetDword(reader, "v", &number), ERROR_SUCCESS);
  EXPECT_EQ(NotifyChangeKeyValue(writer, false, REG_NOTIFY_CHANGE_LAST_SET, [](std::uint32_t) {}),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(SubKeyNames(reader), Names{});
  for (HKEY h : {reader, writer, generic}) CloseKey(h);
}

// Each registration fires once and is then gone. It fires with 0 on a matching change, with
// ERROR_KEY_DELETED when its key is deleted, and with ERROR_INVALID_HANDLE when its handle is
// closed. Non-subtree watches ignore changes below their key.
TEST_P(RegistryTest, ChangeCallbacksFireOnceForWhatTheyWatch) {
  HKEY parent = Create("Watched");
  HKEY child = Create("Child", parent);
  std::vector<std::string> log;
  auto watch = [&](HKEY key, bool subtree, std::uint32_t filter, std::string tag) {
    ASSERT_EQ(NotifyChangeKeyValue(key, subtree, filter,
                                   [&log, tag](std::uint32_t status) {
                                     log.push_back(tag + ":" + std::to_string(status));
                                   }),
              ERROR_SUCCESS);
  };
  watch(parent, false, REG_NOTIFY_CHANGE_LAST_SET, "parent-values");
  watch(parent, true, REG_NOTIFY_CHANGE_LAST_SET, "tree-values");
  watch(parent, true, REG_NOTIFY_CHANGE_NAME, "tree-names");
  watch(child, false, REG_NOTIFY_CHANGE_LAST_SET, "child-values");

  ASSERT_EQ(SetDword(child, "v", 1), ERROR_SUCCESS);
  // The watch on the changed key is logged before the subtree watch on its parent, and the
  // non-subtree parent watch stays silent.
  EXPECT_EQ(log, (Names{"child-values:0", "tree-values:0"}));
  ASSERT_EQ(SetDword(child, "v", 2), ERROR_SUCCESS);  // one-shot: nothing left for values below
  EXPECT_EQ(log.size(), 2u);
  ASSERT_EQ(SetDword(parent, "v", 1), ERROR_SUCCESS);
  EXPECT_EQ(log.back(), "parent-values:0");

  log.clear();
  CloseKey(Create("Grand", child));
  // Only the NAME filter reacts to a new sub-key, and the subtree watch on parent sees one created
  // under child.
  EXPECT_EQ(log, Names{"tree-names:0"});

  // Deletion and closing end the remaining watches.
  log.clear();
  watch(child, false, REG_NOTIFY_CHANGE_NAME, "child-names");
  watch(parent, false, REG_NOTIFY_CHANGE_NAME, "parent-names");
  ASSERT_EQ(DeleteTree(parent, "Child"), ERROR_SUCCESS);
  // Deleting child ends its own watch with ERROR_KEY_DELETED, and counts as a name change for the
  // parent's watch.
  EXPECT_EQ(log, (Names{"child-names:" + std::to_string(ERROR_KEY_DELETED), "parent-names:0"}));
  log.clear();
  watch(parent, false, REG_NOTIFY_CHANGE_LAST_SET, "closed");
  CloseKey(parent);
  EXPECT_EQ(log, Names{"closed:" + std::to_string(ERROR_INVALID_HANDLE)});
  CloseKey(child);
}

// The callback reads the key it watches from inside the notification and already sees the value
// just written.
TEST_P(RegistryTest, CallbacksMayUseTheRegistry) {
  HKEY key = Create("Reentry");
  std::uint32_t seen = 0;
  ASSERT_EQ(NotifyChangeKeyValue(key, false, REG_NOTIFY_CHANGE_LAST_SET,
                                 [&](std::uint32_t) { GetDword(key, "v", &seen); }),
            ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "v", 42), ERROR_SUCCESS);
  EXPECT_EQ(seen, 42u);
  CloseKey(key);
}

// Reopening through CreateKey keeps the class given at first creation and ignores "Other".
// Intermediate keys made along the path get an empty class.
TEST_P(RegistryTest, CreateReportsDispositionAndKeepsTheClassOfNewKeys) {
  HKEY key = nullptr;
  std::uint32_t disposition = 0;
  ASSERT_EQ(CreateKey(root_, "A\\B\\C", "Leaf", 0, KEY_ALL_ACCESS, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  CloseKey(key);
  ASSERT_EQ(CreateKey(root_, "A\\B\\C", "Other", 0, KEY_ALL_ACCESS, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  KeyInfo info;
  ASSERT_EQ(QueryInfoKey(key, &info), ERROR_SUCCESS);
  EXPECT_EQ(info.class_name, "Leaf");
  CloseKey(key);

  HKEY b = nullptr;
  ASSERT_EQ(OpenKey(root_, "a\\b", KEY_READ, &b), ERROR_SUCCESS);
  char name[8], cls[8];
  std::uint32_t name_size = sizeof name, class_size = sizeof cls;
  ASSERT_EQ(EnumKey(b, 0, name, &name_size, cls, &class_size, nullptr), ERROR_SUCCESS);
  // EnumKey returns the child's class and its length, here 4, through the class buffer.
  EXPECT_EQ(std::string(cls, class_size), "Leaf");
  ASSERT_EQ(QueryInfoKey(b, &info), ERROR_SUCCESS);
  EXPECT_EQ(info.class_name, "");  // keys created on the way get no class
  CloseKey(b);
}

// A volatile key refuses a non-volatile child with ERROR_CHILD_MUST_BE_VOLATILE and creates
// nothing; a volatile child is accepted.
TEST_P(RegistryTest, VolatileKeysTakeOnlyVolatileChildren) {
  HKEY key = nullptr;
  ASSERT_EQ(CreateKey(root_, "Scratch", "", REG_OPTION_VOLATILE, KEY_ALL_ACCESS, &key, nullptr),
            ERROR_SUCCESS);
  HKEY sub = nullptr;
  EXPECT_EQ(CreateKey(key, "Stable", "", 0, KEY_ALL_ACCESS, &sub, nullptr),
            ERROR_CHILD_MUST_BE_VOLATILE);
  EXPECT_EQ(CreateKey(key, "Passing", "", REG_OPTION_VOLATILE, KEY_ALL_ACCESS, &sub, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(key), Names{"Passing"});
  for (HKEY h : {key, sub}) CloseKey(h);
}

// A key path from a file (a registry policy file) may be any length; the tree stays within the
// platform's depth, so nothing that walks or frees it runs out of stack.
TEST_P(RegistryTest, KeysNestAtMost512LevelsDeep) {
  // Builds "k" repeated depth times, joined by backslashes, so path_of(3) is "k\\k\\k".
  auto path_of = [](std::size_t depth) {
    std::string path = "k";
    for (std::size_t i = 1; i < depth; ++i) path += "\\k";
    return path;
  };
  HKEY deepest = Create(path_of(kMaxKeyDepth));
  ASSERT_NE(deepest, nullptr);
  HKEY key = nullptr;
  // The limit counts from the root, so even a one-component path is refused below a key already at
  // the maximum depth.
  EXPECT_EQ(CreateKey(deepest, "one-more", "", 0, KEY_ALL_ACCESS, &key, nullptr), ERROR_BAD_PATHNAME);
  EXPECT_EQ(CreateKey(root_, path_of(kMaxKeyDepth + 1), "", 0, KEY_ALL_ACCESS, &key, nullptr),
            ERROR_BAD_PATHNAME);
  // A very long path is refused like any other too-deep path, and the out handle stays null.
  EXPECT_EQ(CreateKey(root_, path_of(200000), "", 0, KEY_ALL_ACCESS, &key, nullptr),
            ERROR_BAD_PATHNAME);
  EXPECT_EQ(key, nullptr);
  // Nothing of a refused path was made.
  HKEY top = nullptr;
  ASSERT_EQ(OpenKey(root_, "k", KEY_READ, &top), ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(top), Names({"k"}));
  CloseKey(top);
  CloseKey(deepest);
  EXPECT_EQ(DeleteTree(root_, "k"), ERROR_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(BothHiveKinds, RegistryTest,
                         testing::Values(HiveKind::kPrivate, HiveKind::kPersisted),
                         [](const testing::TestParamInfo<HiveKind>& info) {
                           return info.param == HiveKind::kPrivate ? "Private" : "Persisted";
                         });

// Each CreatePrivateHive call makes an independent in-memory hive. Keys in one are invisible to
// the other and to HKEY_CURRENT_USER, and flushing one writes nothing under the home folder.
TEST(PrivateHive, IsSeparateFromEveryOtherHive) {
  nimba::test::ScopedNimbaHome home;
  HKEY a = nullptr, b = nullptr, key = nullptr;
  ASSERT_EQ(CreatePrivateHive(&a), ERROR_SUCCESS);
  ASSERT_EQ(CreatePrivateHive(&b), ERROR_SUCCESS);
  ASSERT_EQ(CreateKey(a, "Software", "", 0, KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
  CloseKey(key);
  EXPECT_EQ(OpenKey(b, "Software", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FlushKey(a), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(home.path() / "registry"));
  // A handle below the root keeps the hive alive after its root handle is closed.
  ASSERT_EQ(OpenKey(a, "Software", KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  CloseKey(a);
  EXPECT_EQ(SetDword(key, "v", 1), ERROR_SUCCESS);
  for (HKEY h : {b, key}) EXPECT_EQ(CloseKey(h), ERROR_SUCCESS);
}

}  // namespace
}  // namespace plat::reg
