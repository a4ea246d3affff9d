// The resource table and the payload decoders refuse damaged data instead of reading past it.
#include <gtest/gtest.h>

#include "platform/resources/resource_codec.h"
#include "platform/resources/resource_table.h"

namespace plat::res {
namespace {

// The span views the string's own buffer, so it is valid only while that string lives unchanged.
std::span<const std::uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// One popup holding a grayed command and a separator, so both nesting and item flags pass through
// the menu codec.
Menu SampleMenu() {
  MenuItem leaf;
  leaf.text = "&Open";
  leaf.id = 7;
  leaf.grayed = true;
  MenuItem separator;
  separator.separator = true;
  MenuItem popup;
  popup.text = "TOP";
  popup.popup = true;
  popup.children = {leaf, separator};
  return Menu{{popup}};
}

// Mixes numeric and named ids and three kinds of payload. The first entry has a numeric type and
// name, which fixes the byte offsets the damage test uses.
std::string SampleTable() {
  return BuildResourceTable({
      {resource_type::kString, 105u, "text"},
      {resource_type::kMenu, 104u, EncodeMenu(SampleMenu())},
      {resource_type::kHtml, std::string("IMG\\SEARCH.GIF"), EncodeFile("image/gif", "GIF89a")},
  });
}

TEST(ResourceTable, FindsByTypeAndNumberOrNameIgnoringCase) {
  std::string bytes = SampleTable();
  std::optional<ResourceTable> table = ResourceTable::Open(AsBytes(bytes));
  ASSERT_TRUE(table);
  EXPECT_EQ(table->size(), 3u);
  auto text = table->Find(resource_type::kString, 105u);
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->begin(), text->end()), "text");
  EXPECT_TRUE(table->Find(resource_type::kHtml, std::string("img\\search.gif")));
  EXPECT_FALSE(table->Find(resource_type::kString, 104u));     // another type's id
  EXPECT_FALSE(table->Find(resource_type::kHtml, 105u));       // a number is no name
  EXPECT_FALSE(table->Find(std::string("STRING"), 105u));      // nor a type name a type number
}

TEST(ResourceTable, EveryTruncationIsRefused) {
  std::string bytes = SampleTable();
  // Every prefix must fail, down to the empty one, because the header's total size exceeds any
  // shorter buffer.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(ResourceTable::Open(AsBytes(bytes.substr(0, n)))) << n;
  }
}

TEST(ResourceTable, DamagedHeadersAndEntriesAreRefused) {
  // Offsets follow the layout. The u32 count occupies bytes 12 to 15, little-endian, so byte 15 is
  // its high byte. The first entry starts at 16, and its numeric type and name take 5 bytes each,
  // which puts its offset at 26 and its size at 30.
  struct Damage {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } damages[] = {
      {"magic", 0, 'X'},
      {"format version", 4, 9},
      {"entry count far beyond the data", 15, 0x7F},
      {"first entry's type tag", 16, 5},
      {"first entry's payload offset", 26, 0xFF},
      {"first entry's payload size", 30, 0xFF},
  };
  for (const Damage& d : damages) {
    std::string bytes = SampleTable();
    // Each damage starts from a fresh table, so exactly one byte differs from a valid one.
    bytes[d.at] = static_cast<char>(d.value);
    EXPECT_FALSE(ResourceTable::Open(AsBytes(bytes))) << d.what;
  }
}

TEST(ResourceCodec, DecodersRefuseEveryTruncationAndTrailingBytes) {
  DialogTemplate dialog;
  dialog.caption = "Delete";
  dialog.controls.resize(1);
  dialog.controls[0].id = 1;
  dialog.controls[0].class_name = "Button";
  dialog.controls[0].text = "OK";

  RegistrationKey key;
  key.name = "Software";
  key.no_remove = true;
  key.values.resize(1);
  key.values[0].name = "V";
  key.values[0].text = "x";
  RegistrationScript script;
  script.roots.push_back(RegistrationRoot{RegistryRoot::kLocalMachine, {key}});

  TypeLibrary lib;
  lib.name = "L";
  lib.interfaces.resize(1);
  lib.interfaces[0].name = "I";
  lib.interfaces[0].base = "IDispatch";
  lib.interfaces[0].methods.resize(1);
  lib.interfaces[0].methods[0].name = "M";
  lib.interfaces[0].methods[0].params = {"[in] long a"};
  lib.coclasses.resize(1);
  lib.coclasses[0].name = "C";
  lib.coclasses[0].interfaces.push_back(CoclassInterface{"I", true, false});

  // Pairs each encoding with a decoder that discards its output; only the success flag is tested.
  struct Codec {
    const char* what;
    std::string encoded;
    std::function<bool(Bytes)> decode;
  } codecs[] = {
      {"menu", EncodeMenu(SampleMenu()), [](Bytes b) { Menu m; return DecodeMenu(b, &m); }},
      {"dialog", EncodeDialog(dialog), [](Bytes b) { DialogTemplate d; return DecodeDialog(b, &d); }},
      {"registration", EncodeRegistrationScript(script),
       [](Bytes b) { RegistrationScript s; return DecodeRegistrationScript(b, &s); }},
      {"type library", EncodeTypeLibrary(lib), [](Bytes b) { TypeLibrary l; return DecodeTypeLibrary(b, &l); }},
      {"file", EncodeFile("image/png", "PNG"),
       [](Bytes b) { std::string m; Bytes f; return DecodeFile(b, &m, &f); }},
  };
  for (const Codec& c : codecs) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(c.decode(AsBytes(c.encoded)));
    // Every shorter prefix must fail, and so must one appended zero byte, so each decoder has to
    // consume its input exactly.
    for (std::size_t n = 0; n < c.encoded.size(); ++n) EXPECT_FALSE(c.decode(AsBytes(c.encoded.substr(0, n)))) << n;
    EXPECT_FALSE(c.decode(AsBytes(c.encoded + '\0')));
  }

  // And what comes back is what went in.
  DialogTemplate d2;
  // Round trips compare with the defaulted operator==, so every field must survive, not only the
  // decode's success flag.
  ASSERT_TRUE(DecodeDialog(AsBytes(EncodeDialog(dialog)), &d2));
  EXPECT_EQ(d2, dialog);
  RegistrationScript s2;
  ASSERT_TRUE(DecodeRegistrationScript(AsBytes(EncodeRegistrationScript(script)), &s2));
  EXPECT_EQ(s2, script);
  TypeLibrary l2;
  ASSERT_TRUE(DecodeTypeLibrary(AsBytes(EncodeTypeLibrary(lib)), &l2));
  EXPECT_EQ(l2, lib);
}

TEST(ResourceCodec, MenusNestedWithoutEndAreRefused) {
  // A damaged table could describe popups inside popups far deeper than any menu: refuse
  // rather than recurse until the stack runs out.
  MenuItem item;
  item.popup = true;
  // Wrapping 100 times gives 101 levels of popups. EncodeMenu writes them, and only DecodeMenu is
  // expected to refuse.
  for (int i = 0; i < 100; ++i) {
    MenuItem outer;
    outer.popup = true;
    outer.children.push_back(item);
    item = outer;
  }
  Menu deep{{item}};
  Menu out;
  EXPECT_FALSE(DecodeMenu(AsBytes(EncodeMenu(deep)), &out));
}

}  // namespace
}  // namespace plat::res
