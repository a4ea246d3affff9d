/*
 * Turns menus, dialog templates, registration scripts, type libraries and raw files into byte
 * strings with ByteWriter, and back with ByteReader. Each Decode function reads fields in exactly
 * the order its Encode function writes them, so a field added or moved on one side must be matched
 * on the other. Nested lists are written as a count followed by the elements, recursively for menu
 * children and registry subkeys. A Decode returns false at the first read that fails, or when
 * bytes are left over, and may leave its output partly filled.
 */
#include "platform/resources/resource_codec.h"

#include "platform/resources/byte_codec.h"

namespace plat::res {
namespace {

// Menus nest; a corrupt table must not recurse without end.
constexpr int kMaxMenuDepth = 32;

// Each item is its fields followed by its children as a nested list, depth first; bool flags go
// out as single bytes.
void WriteItems(ByteWriter& w, const std::vector<MenuItem>& items) {
  w.U32(static_cast<std::uint32_t>(items.size()));
  for (const MenuItem& item : items) {
    w.Str(item.text);
    w.U32(item.id);
    w.U8(item.separator);
    w.U8(item.grayed);
    w.U8(item.checked);
    w.U8(item.inactive);
    w.U8(item.popup);
    WriteItems(w, item.children);
  }
}

bool ReadItems(ByteReader& r, std::vector<MenuItem>* items, int depth) {
  std::uint32_t n;
  // depth counts from 0. A list at depth 32 decodes only if it is empty, because any item in it
  // reads its children at depth 33, which is refused, so items nest at most 32 levels, depths 0 to
  // 31.
  if (depth > kMaxMenuDepth || !r.Count(&n, 13)) return false;
  // The list is sized from the count before any element is read, and only after Count has accepted
  // n.
  items->resize(n);
  for (MenuItem& item : *items) {
    if (!r.Str(&item.text) || !r.U32(&item.id) || !r.Bool(&item.separator) || !r.Bool(&item.grayed) ||
        !r.Bool(&item.checked) || !r.Bool(&item.inactive) || !r.Bool(&item.popup) ||
        !ReadItems(r, &item.children, depth + 1)) {
      return false;
    }
  }
  return true;
}

// Every value writes all of its fields (text, dword and binary) whatever its kind, so each value
// has the same layout.
void WriteKeys(ByteWriter& w, const std::vector<RegistrationKey>& keys) {
  w.U32(static_cast<std::uint32_t>(keys.size()));
  for (const RegistrationKey& key : keys) {
    w.Str(key.name);
    w.U8(key.no_remove);
    w.U8(key.force_remove);
    w.U8(key.delete_key);
    w.U32(static_cast<std::uint32_t>(key.values.size()));
    for (const RegistrationValue& v : key.values) {
      w.Str(v.name);
      w.U8(static_cast<std::uint8_t>(v.kind));
      w.Str(v.text);
      w.U32(v.dword);
      // Binary data is written through Str and read back through r.Bytes in ReadKeys.
      w.Str(std::string_view(reinterpret_cast<const char*>(v.binary.data()), v.binary.size()));
    }
    WriteKeys(w, key.subkeys);
  }
}

bool ReadKeys(ByteReader& r, std::vector<RegistrationKey>* keys, int depth) {
  std::uint32_t n;
  // Registry key nesting uses the same depth limit as menus.
  if (depth > kMaxMenuDepth || !r.Count(&n, 11)) return false;
  keys->resize(n);
  for (RegistrationKey& key : *keys) {
    std::uint32_t values;
    if (!r.Str(&key.name) || !r.Bool(&key.no_remove) || !r.Bool(&key.force_remove) ||
        !r.Bool(&key.delete_key) || !r.Count(&values, 17)) {
      return false;
    }
    key.values.resize(values);
    for (RegistrationValue& v : key.values) {
      std::uint8_t kind;
      Bytes binary;
      // A kind above 2 is refused before the cast, keeping Kind within kString, kDword and
      // kBinary.
      if (!r.Str(&v.name) || !r.U8(&kind) || kind > 2 || !r.Str(&v.text) || !r.U32(&v.dword) ||
          !r.Bytes(&binary)) {
        return false;
      }
      v.kind = static_cast<RegistrationValue::Kind>(kind);
      v.binary.assign(binary.begin(), binary.end());
    }
    if (!ReadKeys(r, &key.subkeys, depth + 1)) return false;
  }
  return true;
}

void WriteStrings(ByteWriter& w, const std::vector<std::string>& list) {
  w.U32(static_cast<std::uint32_t>(list.size()));
  for (const std::string& s : list) w.Str(s);
}

bool ReadStrings(ByteReader& r, std::vector<std::string>* list) {
  std::uint32_t n;
  if (!r.Count(&n, 4)) return false;
  list->resize(n);
  for (std::string& s : *list) {
    if (!r.Str(&s)) return false;
  }
  return true;
}

}  // namespace

std::string EncodeMenu(const Menu& menu) {
  ByteWriter w;
  WriteItems(w, menu.items);
  return w.Take();
}

bool DecodeMenu(Bytes data, Menu* menu) {
  ByteReader r(data);
  return ReadItems(r, &menu->items, 0) && r.AtEnd();
}

std::string EncodeDialog(const DialogTemplate& d) {
  ByteWriter w;
  w.Str(d.caption);
  w.U32(d.style);
  w.U32(d.ex_style);
  // Signed coordinates are written through a cast to uint32 and read back with I32, so the sign
  // travels in the bit pattern.
  for (std::int32_t v : {d.x, d.y, d.cx, d.cy}) w.U32(static_cast<std::uint32_t>(v));
  w.Str(d.font_name);
  w.U16(d.font_size);
  w.U16(d.font_weight);
  w.U8(d.font_italic);
  w.U8(d.extended);
  w.U32(d.help_id);
  w.U32(static_cast<std::uint32_t>(d.controls.size()));
  for (const DialogControl& c : d.controls) {
    w.U32(c.id);
    w.Str(c.class_name);
    w.Str(c.text);
    w.U32(c.style);
    w.U32(c.ex_style);
    for (std::int32_t v : {c.x, c.y, c.cx, c.cy}) w.U32(static_cast<std::uint32_t>(v));
    w.U32(c.help_id);
  }
  return w.Take();
}

bool DecodeDialog(Bytes data, DialogTemplate* d) {
  ByteReader r(data);
  std::uint32_t n;
  if (!r.Str(&d->caption) || !r.U32(&d->style) || !r.U32(&d->ex_style) || !r.I32(&d->x) ||
      !r.I32(&d->y) || !r.I32(&d->cx) || !r.I32(&d->cy) || !r.Str(&d->font_name) ||
      !r.U16(&d->font_size) || !r.U16(&d->font_weight) || !r.Bool(&d->font_italic) ||
      !r.Bool(&d->extended) || !r.U32(&d->help_id) || !r.Count(&n, 40)) {
    return false;
  }
  d->controls.resize(n);
  for (DialogControl& c : d->controls) {
    if (!r.U32(&c.id) || !r.Str(&c.class_name) || !r.Str(&c.text) || !r.U32(&c.style) ||
        !r.U32(&c.ex_style) || !r.I32(&c.x) || !r.I32(&c.y) || !r.I32(&c.cx) || !r.I32(&c.cy) ||
        !r.U32(&c.help_id)) {
      return false;
    }
  }
  // Bytes left after the last control make the whole decode fail.
  return r.AtEnd();
}

std::string EncodeRegistrationScript(const RegistrationScript& script) {
  ByteWriter w;
  w.U32(static_cast<std::uint32_t>(script.roots.size()));
  for (const RegistrationRoot& root : script.roots) {
    // The root is stored as its enumerator index; decoding refuses anything above kCurrentConfig.
    w.U8(static_cast<std::uint8_t>(root.root));
    WriteKeys(w, root.keys);
  }
  return w.Take();
}

bool DecodeRegistrationScript(Bytes data, RegistrationScript* script) {
  ByteReader r(data);
  std::uint32_t n;
  if (!r.Count(&n, 5)) return false;
  script->roots.resize(n);
  for (RegistrationRoot& root : script->roots) {
    std::uint8_t which;
    if (!r.U8(&which) || which > static_cast<std::uint8_t>(RegistryRoot::kCurrentConfig) ||
        !ReadKeys(r, &root.keys, 0)) {
      return false;
    }
    root.root = static_cast<RegistryRoot>(which);
  }
  return r.AtEnd();
}

std::string EncodeTypeLibrary(const TypeLibrary& lib) {
  ByteWriter w;
  w.Str(lib.name);
  w.Guid(lib.uuid);
  w.U16(lib.major_version);
  w.U16(lib.minor_version);
  w.U32(lib.lcid);
  w.Str(lib.help);
  WriteStrings(w, lib.imports);
  w.U32(static_cast<std::uint32_t>(lib.interfaces.size()));
  for (const TypeInterface& i : lib.interfaces) {
    w.Str(i.name);
    w.Guid(i.uuid);
    w.Str(i.help);
    w.Str(i.base);
    w.U8(i.dual);
    w.U8(i.oleautomation);
    w.U8(i.hidden);
    w.U8(i.nonextensible);
    w.U32(static_cast<std::uint32_t>(i.methods.size()));
    for (const TypeMethod& m : i.methods) {
      w.Str(m.name);
      w.U8(static_cast<std::uint8_t>(m.kind));
      // An absent dispid is written as flag 0 and value 0. The value slot is always present, so
      // the layout does not depend on the flag.
      w.U8(m.dispid.has_value());
      w.U32(static_cast<std::uint32_t>(m.dispid.value_or(0)));
      w.Str(m.help);
      w.Str(m.return_type);
      WriteStrings(w, m.params);
    }
  }
  w.U32(static_cast<std::uint32_t>(lib.coclasses.size()));
  for (const TypeCoclass& c : lib.coclasses) {
    w.Str(c.name);
    w.Guid(c.uuid);
    w.Str(c.help);
    w.U32(static_cast<std::uint32_t>(c.interfaces.size()));
    for (const CoclassInterface& ci : c.interfaces) {
      w.Str(ci.name);
      w.U8(ci.is_default);
      w.U8(ci.is_source);
    }
  }
  return w.Take();
}

bool DecodeTypeLibrary(Bytes data, TypeLibrary* lib) {
  ByteReader r(data);
  std::uint32_t n;
  if (!r.Str(&lib->name) || !r.Guid(&lib->uuid) || !r.U16(&lib->major_version) ||
      !r.U16(&lib->minor_version) || !r.U32(&lib->lcid) || !r.Str(&lib->help) ||
      !ReadStrings(r, &lib->imports) || !r.Count(&n, 44)) {
    return false;
  }
  lib->interfaces.resize(n);
  for (TypeInterface& i : lib->interfaces) {
    std::uint32_t methods;
    if (!r.Str(&i.name) || !r.Guid(&i.uuid) || !r.Str(&i.help) || !r.Str(&i.base) || !r.Bool(&i.dual) ||
        !r.Bool(&i.oleautomation) || !r.Bool(&i.hidden) || !r.Bool(&i.nonextensible) ||
        !r.Count(&methods, 22)) {
      return false;
    }
    i.methods.resize(methods);
    for (TypeMethod& m : i.methods) {
      std::uint8_t kind;
      bool has_dispid;
      std::int32_t dispid;
      // A kind above 3 is refused before the cast.
      if (!r.Str(&m.name) || !r.U8(&kind) || kind > 3 || !r.Bool(&has_dispid) || !r.I32(&dispid) ||
          !r.Str(&m.help) || !r.Str(&m.return_type) || !ReadStrings(r, &m.params)) {
        return false;
      }
      m.kind = static_cast<TypeMethod::Kind>(kind);
      // When the flag is clear the dispid that was read is dropped, and m.dispid is left
      // untouched.
      if (has_dispid) m.dispid = dispid;
    }
  }
  // n is reused here for the coclass count.
  if (!r.Count(&n, 28)) return false;
  lib->coclasses.resize(n);
  for (TypeCoclass& c : lib->coclasses) {
    std::uint32_t members;
    if (!r.Str(&c.name) || !r.Guid(&c.uuid) || !r.Str(&c.help) || !r.Count(&members, 6)) return false;
    c.interfaces.resize(members);
    for (CoclassInterface& ci : c.interfaces) {
      if (!r.Str(&ci.name) || !r.Bool(&ci.is_default) || !r.Bool(&ci.is_source)) return false;
    }
  }
  return r.AtEnd();
}

std::string EncodeFile(std::string_view media_type, std::string_view bytes) {
  ByteWriter w;
  w.Str(media_type);
  w.Str(bytes);
  return w.Take();
}

bool DecodeFile(Bytes data, std::string* media_type, Bytes* bytes) {
  ByteReader r(data);
  // The content is read with Bytes, though EncodeFile writes it with Str.
  return r.Str(media_type) && r.Bytes(bytes) && r.AtEnd();
}

}  // namespace plat::res
