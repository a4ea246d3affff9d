/*
 * Reads an object's descriptor once and keeps two lists side by side: the parsed descriptor sd_,
 * and dacl_, one display entry for each DACL ACE at the same index. RemoveAce and AddAce always
 * edit both lists together, so the indexes keep matching. Store serialises sd_ into the object's
 * cache, and a later SetInfo commits it.
 */
#include "platform/ads/security_view.h"

#include "platform/ads/directory_account_resolver.h"
#include "platform/ads/object_security.h"
#include "platform/base/text.h"

namespace plat::ads {
namespace {

// An absent GUID shows as empty text, and ParseGuid maps empty text back to absent, so an entry
// read from the view can be given back unchanged.
std::u16string GuidText(const std::optional<Guid>& guid) {
  return guid ? guid->ToWide() : std::u16string();
}

HRESULT ParseGuid(const std::u16string& text, std::optional<Guid>* out) {
  if (text.empty()) {
    out->reset();
    return S_OK;
  }
  *out = Guid::Parse(text);
  // Non-empty text that does not parse is refused.
  return *out ? S_OK : E_INVALIDARG;
}

}  // namespace

HRESULT SecurityDescriptorView::Read(DirectoryObject& object,
                                     std::unique_ptr<SecurityDescriptorView>* out,
                                     sec::AccountResolver* resolver) {
  auto view = std::unique_ptr<SecurityDescriptorView>(new SecurityDescriptorView());
  namespace si = sec::security_info;
  // All four parts are requested, because Store writes back the whole descriptor it holds.
  const HRESULT hr = GetObjectSecurity(object, si::kOwner | si::kGroup | si::kDacl | si::kSacl, &view->sd_);
  if (FAILED(hr)) return hr;
  // For a serverless path the domain's DNS name, derived from the DN, stands in for the server.
  // Trustee text is resolved against it in both directions.
  view->controller_ = object.server().empty() ? object.dn().DnsDomain() : object.server();
  // own_resolver_ keeps the default resolver alive as long as the view. A resolver passed in is
  // only borrowed and must outlive the view.
  if (!resolver) {
    view->own_resolver_ = std::make_unique<DirectoryAccountResolver>();
    resolver = view->own_resolver_.get();
  }
  view->resolver_ = resolver;
  // Entries are built in ACE order. Without a DACL dacl_ stays empty.
  if (view->sd_.dacl)
    for (const sec::Ace& ace : view->sd_.dacl->aces) view->dacl_.push_back(view->ViewOf(ace));
  *out = std::move(view);
  return S_OK;
}

AceEntry SecurityDescriptorView::ViewOf(const sec::Ace& ace) const {
  AceEntry entry;
  entry.trustee = Utf8ToUtf16(sec::TrusteeTextOf(*resolver_, controller_, ace.sid));
  entry.access_mask = static_cast<std::int32_t>(ace.mask);
  entry.ace_type = ace.type;
  entry.ace_flags = ace.flags;
  // Only object ACEs get object-type flags; every other ACE keeps 0.
  if (ace.IsObjectAce()) entry.flags = static_cast<std::int32_t>(ace.ObjectFlags());
  entry.object_type = GuidText(ace.object_type);
  entry.inherited_object_type = GuidText(ace.inherited_object_type);
  return entry;
}

HRESULT SecurityDescriptorView::RemoveAce(const AceEntry& ace) {
  for (std::size_t i = 0; i < dacl_.size(); ++i) {
    // Equality compares every field, including the trustee text as shown, so an entry must match
    // as ViewOf produced it.
    if (!(dacl_[i] == ace)) continue;
    dacl_.erase(dacl_.begin() + i);
    // The same index removes the matching ACE, because the two lists are kept parallel.
    sd_.dacl->aces.erase(sd_.dacl->aces.begin() + i);
    return S_OK;
  }
  return HresultFromWin32(ERROR_NOT_FOUND);
}

HRESULT SecurityDescriptorView::AddAce(const AceEntry& entry) {
  sec::Ace ace;
  ace.type = static_cast<std::uint8_t>(entry.ace_type);
  ace.flags = static_cast<std::uint8_t>(entry.ace_flags);
  ace.mask = static_cast<sec::AccessMask>(entry.access_mask);
  // Type, flags and mask are set first, so that Layout and IsObjectAce can judge the ACE's type. A
  // type with an opaque layout is refused before any lookup.
  if (ace.Layout() == sec::AceLayout::kOpaque) return E_INVALIDARG;
  // Object types are parsed only for object ACEs. On any other type, non-empty GUID text is an
  // error instead of being dropped.
  if (ace.IsObjectAce()) {
    if (FAILED(ParseGuid(entry.object_type, &ace.object_type)) ||
        FAILED(ParseGuid(entry.inherited_object_type, &ace.inherited_object_type)))
      return E_INVALIDARG;
  } else if (!entry.object_type.empty() || !entry.inherited_object_type.empty()) {
    return E_INVALIDARG;  // only object ACEs carry object types
  }
  const std::string trustee = Utf16ToUtf8(entry.trustee);
  // An S-form is used as given. Any other text is looked up at the controller, and a failed lookup
  // returns that lookup's error.
  if (auto sid = sec::Sid::Parse(trustee)) {
    ace.sid = *sid;
  } else {
    sec::Account account;
    const HRESULT hr = resolver_->LookupName(controller_, trustee, &account);
    if (FAILED(hr)) return hr;
    ace.sid = account.sid;
  }
  // An object with no DACL gets an empty one, so the new ACE has a list to join.
  if (!sd_.dacl) sd_.dacl.emplace();
  sd_.dacl->aces.push_back(ace);
  // The entry is rebuilt from the ACE, so Dacl() shows the trustee the way it resolves, not the
  // text the caller gave.
  dacl_.push_back(ViewOf(ace));
  return S_OK;
}

HRESULT SecurityDescriptorView::Store(DirectoryObject& object) const {
  std::vector<std::uint8_t> bytes;
  const HRESULT hr = sd_.ToBinary(&bytes);
  if (FAILED(hr)) return hr;
  // Only puts the value into the object's cache; nothing reaches the directory until SetInfo.
  return object.Put(u"nTSecurityDescriptor", Value(SecurityDescriptorBytes{std::move(bytes)}));
}

}  // namespace plat::ads
