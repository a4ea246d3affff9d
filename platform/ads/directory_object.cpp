/*
 * Wraps one directory entry: base_ caches its attributes as wire strings tagged with their syntax,
 * and pending_ lists staged changes in call order. Reads go through EnsureLoaded, which fetches
 * the entry lazily, and View, which replays pending_ over base_; values are decoded for their
 * syntax on the way out. Put, PutEx and PutPropertyItem encode values through Stage, and SetInfo
 * sends all staged changes as one Add for a new object or one Modify for an existing one, then
 * empties both caches so that the next read fetches again. Container operations require an
 * existing object that is not the RootDSE. Reads, searches and writes issued by DirectoryObject
 * methods are counted with CountDirectoryCall before they are sent.
 */
#include "platform/ads/directory_object.h"

#include <algorithm>

#include "platform/ads/ads_path.h"
#include "platform/ads/call_counter.h"
#include "platform/ads/core/ads_status.h"
#include "platform/base/text.h"

namespace plat::ads {
namespace {

// Guesses a syntax from the type the value holds; strings and empty values map to kUnicodeString.
Syntax SyntaxOfValue(const Value& value) {
  if (value.Int32()) return Syntax::kInteger;
  if (value.Int64()) return Syntax::kLargeInteger;
  if (value.Bool()) return Syntax::kBoolean;
  if (value.Octets()) return Syntax::kOctetString;
  if (value.UtcTime()) return Syntax::kTime;
  if (value.SecurityDescriptor()) return Syntax::kSecurityDescriptor;
  return Syntax::kUnicodeString;
}

// Text syntaxes other than case-exact compare case-insensitively; every other syntax compares byte
// for byte. Used when kDelete removes values.
bool SameValue(Syntax syntax, const std::string& a, const std::string& b) {
  return IsTextSyntax(syntax) && syntax != Syntax::kCaseExactString ? EqualsNoCase(a, b) : a == b;
}

// Returns the first item whose `name` matches case-insensitively, or end().
template <typename List>
auto FindByName(List& list, std::string_view name) {
  return std::find_if(list.begin(), list.end(),
                      [&](const auto& item) { return EqualsNoCase(item.name, name); });
}

}  // namespace

// The object is marked existing and filled from `entry`, so no read is needed until GetInfo; a DN
// that does not parse leaves an empty Dn.
std::shared_ptr<DirectoryObject> DirectoryObject::FromEntry(std::shared_ptr<Backend> backend,
                                                            std::string server, Entry entry) {
  auto dn = Dn::Parse(entry.dn);
  std::shared_ptr<DirectoryObject> object(
      new DirectoryObject(std::move(backend), std::move(server), dn.value_or(Dn())));
  object->exists_ = true;
  object->SetBase(entry);
  return object;
}

std::shared_ptr<DirectoryObject> DirectoryObject::RootDse(std::shared_ptr<Backend> backend,
                                                          std::string server, Entry entry) {
  std::shared_ptr<DirectoryObject> object(
      new DirectoryObject(std::move(backend), std::move(server), Dn()));
  object->exists_ = true;
  object->root_dse_ = true;
  object->SetBase(entry);
  return object;
}

// The RootDSE path is the prefix, then the server followed by '/' if one is set, then "RootDSE";
// other objects format their own DN.
std::u16string DirectoryObject::AdsPath() const {
  if (root_dse_) {
    std::u16string path(kLdapPrefix);
    if (!server_.empty()) path += Utf8ToUtf16(server_) + u"/";
    return path + u"RootDSE";
  }
  return FormatAdsPath(server_, dn_);
}

std::u16string DirectoryObject::Name() const {
  if (root_dse_) return u"RootDSE";
  return dn_.empty() ? std::u16string() : Utf8ToUtf16(dn_.leaf().ToString());
}

std::u16string DirectoryObject::Class() const { return Utf8ToUtf16(class_name_); }

std::u16string DirectoryObject::Parent() const {
  return FormatAdsPath(server_, dn_.Parent());
}

// objectGUID must decode to Bytes of exactly 16; any other shape or length cannot be converted.
HRESULT DirectoryObject::GetGuid(Guid* out) {
  Value value;
  const HRESULT hr = Get(u"objectGUID", &value);
  if (FAILED(hr)) return hr;
  const Bytes* bytes = value.Octets();
  if (!bytes || bytes->size() != 16) return E_ADS_CANT_CONVERT_DATATYPE;
  *out = Guid::FromBytes(bytes->data());
  return S_OK;
}

// Replaces base_ entirely and takes each syntax from the schema, falling back to Unicode text; the
// class name is the last objectClass value in the order received.
void DirectoryObject::SetBase(const Entry& entry) {
  base_.clear();
  for (const Attribute& attribute : entry.attributes) {
    Syntax syntax = Syntax::kUnicodeString;
    if (const auto info = backend_->DescribeAttribute(attribute.name)) syntax = info->syntax;
    base_.push_back({attribute.name, syntax, attribute.values});
    if (EqualsNoCase(attribute.name, "objectClass") && !attribute.values.empty())
      class_name_ = attribute.values.back();
  }
  loaded_ = true;
}

HRESULT DirectoryObject::EnsureLoaded() {
  if (loaded_) return S_OK;
  // An object that has not been created has nothing to read, so it is treated as loaded with an
  // empty cache.
  if (!exists_) {
    base_.clear();
    loaded_ = true;
    return S_OK;
  }
  Entry entry;
  CountDirectoryCall(DirectoryCall::kRead);
  const HRESULT hr = root_dse_ ? backend_->ReadRootDse(&entry) : backend_->Read(dn_.ToString(), {}, &entry);
  // loaded_ stays false on failure, so the next access retries the read.
  if (FAILED(hr)) return hr;
  SetBase(entry);
  return S_OK;
}

// Discards staged changes and rereads; objects that have not been created cannot be refreshed.
HRESULT DirectoryObject::GetInfo() {
  if (!exists_) return E_ADS_OBJECT_UNBOUND;
  loaded_ = false;
  pending_.clear();
  return EnsureLoaded();
}

// Looks in the schema first, then in the cached attributes, then in the staged changes, and falls
// back to Unicode text.
Syntax DirectoryObject::SyntaxOf(std::string_view name) const {
  if (const auto info = backend_->DescribeAttribute(name)) return info->syntax;
  for (const auto& attribute : base_)
    if (EqualsNoCase(attribute.name, name)) return attribute.syntax;
  for (const auto& change : pending_)
    if (EqualsNoCase(change.attribute.name, name)) return change.attribute.syntax;
  return Syntax::kUnicodeString;
}

// Uses the schema's spelling of the name when the schema knows the attribute.
std::string DirectoryObject::CanonicalName(std::string_view name) const {
  if (const auto info = backend_->DescribeAttribute(name)) return info->name;
  return std::string(name);
}

// Applies each pending change in order to a copy of base_, touching only the first attribute with
// a matching name. For example, a base value list ["a","B"] followed by a kDelete of "b" on a
// case-ignore attribute leaves ["a"]. kAppend does not remove duplicates, and any change that
// empties an attribute removes it.
std::vector<DirectoryObject::CachedAttribute> DirectoryObject::View() const {
  std::vector<CachedAttribute> view = base_;
  for (const PendingChange& change : pending_) {
    const auto it = FindByName(view, change.attribute.name);
    switch (change.control) {
      case PutControl::kClear:
        if (it != view.end()) view.erase(it);
        break;
      case PutControl::kUpdate:
        // An update with no values acts as a clear.
        if (change.attribute.values.empty()) {
          if (it != view.end()) view.erase(it);
        } else if (it != view.end()) {
          it->values = change.attribute.values;
        } else {
          view.push_back(change.attribute);
        }
        break;
      case PutControl::kAppend:
        if (it != view.end())
          it->values.insert(it->values.end(), change.attribute.values.begin(),
                            change.attribute.values.end());
        else
          view.push_back(change.attribute);
        break;
      case PutControl::kDelete:
        if (it == view.end()) break;
        for (const std::string& gone : change.attribute.values)
          std::erase_if(it->values,
                        [&](const std::string& v) { return SameValue(it->syntax, v, gone); });
        if (it->values.empty()) view.erase(it);
        break;
    }
  }
  return view;
}

// View is built only when changes are pending; otherwise base_ is read directly, and `list` refers
// to whichever of the two is live. An attribute with no values counts as missing.
HRESULT DirectoryObject::GetEx(std::u16string_view name, std::vector<Value>* out) {
  HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  const std::string key = Utf16ToUtf8(name);
  const std::vector<CachedAttribute> view = pending_.empty() ? std::vector<CachedAttribute>() : View();
  const auto& list = pending_.empty() ? base_ : view;
  const auto it = FindByName(list, key);
  if (it == list.end() || it->values.empty()) return E_ADS_PROPERTY_NOT_FOUND;
  out->clear();
  for (const std::string& value : it->values) out->push_back(DecodeValue(value, it->syntax));
  return S_OK;
}

// Requires exactly one value, so a multi-valued attribute gives E_ADS_CANT_CONVERT_DATATYPE rather
// than its first value.
HRESULT DirectoryObject::Get(std::u16string_view name, Value* out) {
  std::vector<Value> values;
  const HRESULT hr = GetEx(name, &values);
  if (FAILED(hr)) return hr;
  if (values.size() != 1) return E_ADS_CANT_CONVERT_DATATYPE;
  *out = std::move(values.front());
  return S_OK;
}

// Validates, picks a syntax, encodes every value, and only then appends the change, so a failed
// encode leaves pending_ unchanged. The syntax comes from the schema, then the caller's explicit
// syntax, then the first value's type, then SyntaxOf.
HRESULT DirectoryObject::Stage(PutControl control, std::string_view name,
                               const std::vector<Value>& values,
                               std::optional<Syntax> syntax_if_unknown) {
  if (root_dse_) return E_NOTIMPL;
  // The range check matters because PutPropertyItem casts a raw integer to PutControl.
  if (control < PutControl::kClear || control > PutControl::kDelete) return E_ADS_BAD_PARAMETER;
  if (name.empty()) return E_ADS_BAD_PARAMETER;
  // Append and delete need at least one value; clear ignores values, and an empty update removes
  // the attribute.
  if ((control == PutControl::kAppend || control == PutControl::kDelete) && values.empty())
    return E_ADS_BAD_PARAMETER;
  PendingChange change{control, {CanonicalName(name), Syntax::kUnicodeString, {}}};
  if (const auto info = backend_->DescribeAttribute(name)) {
    change.attribute.syntax = info->syntax;
  } else if (syntax_if_unknown) {
    change.attribute.syntax = *syntax_if_unknown;
  } else if (!values.empty()) {
    change.attribute.syntax = SyntaxOfValue(values.front());
  } else {
    change.attribute.syntax = SyntaxOf(name);
  }
  if (control != PutControl::kClear) {
    for (const Value& value : values) {
      std::string wire;
      const HRESULT hr = EncodeValue(value, change.attribute.syntax, &wire);
      if (FAILED(hr)) return hr;
      change.attribute.values.push_back(std::move(wire));
    }
  }
  pending_.push_back(std::move(change));
  return S_OK;
}

// A single-value kUpdate, which replaces every existing value.
HRESULT DirectoryObject::Put(std::u16string_view name, const Value& value) {
  return Stage(PutControl::kUpdate, Utf16ToUtf8(name), {value}, std::nullopt);
}

HRESULT DirectoryObject::PutEx(PutControl control, std::u16string_view name,
                               const std::vector<Value>& values) {
  return Stage(control, Utf16ToUtf8(name), values, std::nullopt);
}

// With kInvalid the caller gives no syntax, so Stage infers one.
HRESULT DirectoryObject::PutPropertyItem(const PropertyEntry& entry) {
  std::optional<Syntax> syntax;
  if (entry.type != AdsType::kInvalid) syntax = SyntaxForAdsType(entry.type);
  return Stage(static_cast<PutControl>(entry.control_code), Utf16ToUtf8(entry.name), entry.values,
               syntax);
}

// Drops both caches; an existing object rereads on next access, while an uncreated one stays
// loaded but empty, losing the objectClass staged by Create.
void DirectoryObject::PurgePropertyList() {
  pending_.clear();
  base_.clear();
  loaded_ = !exists_;
}

// Each entry's control_code comes from the last pending change naming it; attributes with no
// pending change keep PropertyEntry's default.
HRESULT DirectoryObject::GetPropertyList(std::vector<PropertyEntry>* out) {
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  out->clear();
  for (const CachedAttribute& attribute : View()) {
    PropertyEntry entry;
    entry.name = Utf8ToUtf16(attribute.name);
    entry.type = AdsTypeOf(attribute.syntax);
    for (const PendingChange& change : pending_)
      if (EqualsNoCase(change.attribute.name, attribute.name))
        entry.control_code = static_cast<int>(change.control);
    for (const std::string& value : attribute.values)
      entry.values.push_back(DecodeValue(value, attribute.syntax));
    out->push_back(std::move(entry));
  }
  return S_OK;
}

// Builds the full list and then picks the one entry matching the name case-insensitively.
HRESULT DirectoryObject::GetPropertyItem(std::u16string_view name, PropertyEntry* out) {
  std::vector<PropertyEntry> list;
  const HRESULT hr = GetPropertyList(&list);
  if (FAILED(hr)) return hr;
  const auto it = std::find_if(list.begin(), list.end(), [&](const PropertyEntry& e) {
    return EqualsNoCase(e.name, name);
  });
  if (it == list.end()) return E_ADS_PROPERTY_NOT_FOUND;
  *out = std::move(*it);
  return S_OK;
}

// On success both caches are emptied and loaded_ is cleared, so the next read fetches the stored
// entry; on failure pending_ is kept for another attempt.
HRESULT DirectoryObject::SetInfo() {
  if (root_dse_) return E_NOTIMPL;
  HRESULT hr;
  if (!exists_) {
    Entry entry;
    entry.dn = dn_.ToString();
    // A new object is sent as the staged changes replayed over an empty base; syntaxes are
    // attached only for attributes the schema does not describe.
    for (CachedAttribute& attribute : View()) {
      Attribute out{attribute.name, std::move(attribute.values), std::nullopt};
      if (!backend_->DescribeAttribute(attribute.name)) out.syntax = attribute.syntax;
      entry.attributes.push_back(std::move(out));
    }
    CountDirectoryCall(DirectoryCall::kWrite);
    hr = backend_->Add(entry);
    if (FAILED(hr)) return hr;
    exists_ = true;
  } else {
    // With nothing staged, no request is sent.
    if (pending_.empty()) return S_OK;
    std::vector<Modification> mods;
    for (const PendingChange& change : pending_) {
      Modification mod;
      mod.attribute = {change.attribute.name, change.attribute.values, std::nullopt};
      if (!backend_->DescribeAttribute(change.attribute.name))
        mod.attribute.syntax = change.attribute.syntax;
      switch (change.control) {
        // Maps each control to a modification: clear deletes the whole attribute, update replaces,
        // append adds, and delete removes only the listed values.
        case PutControl::kClear: mod.op = ModOp::kDelete; mod.attribute.values.clear(); break;
        case PutControl::kUpdate: mod.op = ModOp::kReplace; break;
        case PutControl::kAppend: mod.op = ModOp::kAdd; break;
        case PutControl::kDelete: mod.op = ModOp::kDelete; break;
      }
      mods.push_back(std::move(mod));
    }
    CountDirectoryCall(DirectoryCall::kWrite);
    hr = backend_->Modify(dn_.ToString(), mods);
    if (FAILED(hr)) return hr;
  }
  pending_.clear();
  base_.clear();
  loaded_ = false;
  return S_OK;
}

HRESULT DirectoryObject::CheckContainer() const {
  if (root_dse_) return E_NOINTERFACE;
  if (!exists_) return E_ADS_OBJECT_UNBOUND;
  return S_OK;
}

// The relative name may hold several RDNs, all added below this DN; an empty or unparseable name
// is an invalid DN.
HRESULT DirectoryObject::ChildDn(std::u16string_view relative_name, Dn* out) const {
  const auto relative = Dn::Parse(Utf16ToUtf8(relative_name));
  if (!relative || relative->empty()) return kStatusInvalidDn;
  *out = dn_.Concat(*relative);
  return S_OK;
}

// Searches one level below this object; without classes it matches every child that has an
// objectClass, otherwise it matches children whose objectClass equals any of the listed classes.
HRESULT DirectoryObject::Enumerate(std::unique_ptr<ChildEnumerator>* out,
                                   const std::vector<std::u16string>& classes) {
  HRESULT hr = CheckContainer();
  if (FAILED(hr)) return hr;
  SearchRequest request;
  request.base = dn_.ToString();
  request.scope = Scope::kOneLevel;
  request.filter.kind = Filter::Kind::kPresent;
  request.filter.attribute = "objectClass";
  if (!classes.empty()) {
    request.filter = Filter();
    request.filter.kind = Filter::Kind::kOr;
    for (const std::u16string& name : classes) {
      Filter item;
      item.kind = Filter::Kind::kEquality;
      item.attribute = "objectClass";
      item.value = Utf16ToUtf8(name);
      request.filter.children.push_back(std::move(item));
    }
  }
  std::unique_ptr<SearchCursor> cursor;
  CountDirectoryCall(DirectoryCall::kSearch);
  hr = backend_->Search(request, &cursor);
  if (FAILED(hr)) return hr;
  *out = std::make_unique<ChildEnumerator>(backend_, server_, std::move(cursor));
  return S_OK;
}

// Reads the child; when a class is given, the entry's objectClass values must include it
// case-insensitively, or the child is reported as not found.
HRESULT DirectoryObject::GetObject(std::u16string_view class_name,
                                   std::u16string_view relative_name,
                                   std::shared_ptr<DirectoryObject>* out) {
  HRESULT hr = CheckContainer();
  if (FAILED(hr)) return hr;
  Dn child;
  hr = ChildDn(relative_name, &child);
  if (FAILED(hr)) return hr;
  Entry entry;
  CountDirectoryCall(DirectoryCall::kRead);
  hr = backend_->Read(child.ToString(), {}, &entry);
  if (FAILED(hr)) return hr;
  if (!class_name.empty()) {
    const Attribute* classes = entry.Find("objectClass");
    const std::string wanted = Utf16ToUtf8(class_name);
    if (!classes || std::none_of(classes->values.begin(), classes->values.end(),
                                 [&](const std::string& c) { return EqualsNoCase(c, wanted); }))
      return kStatusNoSuchObject;
  }
  *out = FromEntry(backend_, server_, std::move(entry));
  return S_OK;
}

// Builds the object in memory and stages objectClass as an OID; no read or write is sent here.
HRESULT DirectoryObject::Create(std::u16string_view class_name, std::u16string_view relative_name,
                                std::shared_ptr<DirectoryObject>* out) {
  HRESULT hr = CheckContainer();
  if (FAILED(hr)) return hr;
  if (class_name.empty()) return E_ADS_BAD_PARAMETER;
  const auto relative = Dn::Parse(Utf16ToUtf8(relative_name));
  // Unlike ChildDn, exactly one RDN is allowed here.
  if (!relative || relative->size() != 1) return kStatusInvalidDn;
  std::shared_ptr<DirectoryObject> object(
      new DirectoryObject(backend_, server_, dn_.Child(relative->leaf())));
  object->class_name_ = Utf16ToUtf8(class_name);
  // Marking the object loaded stops EnsureLoaded from trying to read an entry that does not exist
  // yet.
  object->loaded_ = true;
  hr = object->Stage(PutControl::kUpdate, "objectClass", {Value(std::u16string(class_name))},
                     Syntax::kOid);
  if (FAILED(hr)) return hr;
  *out = std::move(object);
  return S_OK;
}

// Reading the child first applies GetObject's class check, so a delete issues two counted
// requests.
HRESULT DirectoryObject::Delete(std::u16string_view class_name,
                                std::u16string_view relative_name) {
  std::shared_ptr<DirectoryObject> child;
  HRESULT hr = GetObject(class_name, relative_name, &child);
  if (FAILED(hr)) return hr;
  CountDirectoryCall(DirectoryCall::kWrite);
  return backend_->Delete(child->dn_.ToString());
}

// The ADsPath column is computed by the results object rather than requested from the directory; a
// page size of 0 means 256.
HRESULT DirectoryObject::ExecuteSearch(std::u16string_view filter,
                                       const std::vector<std::u16string>& attributes,
                                       const SearchOptions& options,
                                       std::unique_ptr<SearchResults>* out) {
  HRESULT hr = CheckContainer();
  if (FAILED(hr)) return hr;
  // Any scope other than base, one-level or subtree is a bad parameter.
  if (options.scope != Scope::kBase && options.scope != Scope::kOneLevel &&
      options.scope != Scope::kSubtree)
    return E_ADS_BAD_PARAMETER;
  auto parsed = ParseFilter(Utf16ToUtf8(filter));
  if (!parsed) return E_ADS_INVALID_FILTER;
  SearchRequest request;
  request.base = dn_.ToString();
  request.scope = options.scope;
  request.filter = std::move(*parsed);
  request.size_limit = options.size_limit;
  for (const std::u16string& name : attributes)
    if (!EqualsNoCase(name, kAdsPathColumn)) request.attributes.push_back(Utf16ToUtf8(name));
  if (request.attributes.empty() && !attributes.empty())
    request.attributes.push_back("1.1");  // only computed columns: no attributes needed
  std::unique_ptr<SearchCursor> cursor;
  CountDirectoryCall(DirectoryCall::kSearch);
  hr = backend_->Search(request, &cursor);
  if (FAILED(hr)) return hr;
  *out = std::make_unique<SearchResults>(backend_, std::move(cursor), server_, attributes,
                                         options.page_size ? options.page_size : 256);
  return S_OK;
}

// Serves entries from the buffered page and fetches up to 256 more when it runs out; an empty page
// marks the end, and later calls return S_FALSE without asking the cursor.
HRESULT ChildEnumerator::Next(std::shared_ptr<DirectoryObject>* out) {
  if (next_ >= page_.size()) {
    if (done_) return S_FALSE;
    next_ = 0;
    const HRESULT hr = cursor_->NextPage(256, &page_);
    if (FAILED(hr)) return hr;
    if (page_.empty()) {
      done_ = true;
      return S_FALSE;
    }
  }
  *out = DirectoryObject::FromEntry(backend_, server_, std::move(page_[next_++]));
  return S_OK;
}

}  // namespace plat::ads
