/*
 * Reads and writes a directory object's nTSecurityDescriptor through the object's property cache.
 * Get parses the stored bytes and returns only the parts named by info. Set serialises only those
 * parts, puts them, and commits them with SetInfo.
 */
#include "platform/ads/object_security.h"

namespace plat::ads {

HRESULT GetObjectSecurity(DirectoryObject& object, std::uint32_t info, sec::SecurityDescriptor* sd) {
  Value value;
  HRESULT hr = object.Get(u"nTSecurityDescriptor", &value);
  if (FAILED(hr)) return hr;
  const SecurityDescriptorBytes* bytes = value.SecurityDescriptor();
  if (!bytes) return HresultFromWin32(ERROR_INVALID_SECURITY_DESCR);
  sec::SecurityDescriptor whole;
  hr = sec::SecurityDescriptor::FromBinary(bytes->bytes, &whole);
  if (FAILED(hr)) return hr;
  *sd = whole.Select(info);
  return S_OK;
}

HRESULT SetObjectSecurity(DirectoryObject& object, std::uint32_t info, const sec::SecurityDescriptor& sd) {
  std::vector<std::uint8_t> bytes;
  HRESULT hr = sd.Select(info).ToBinary(&bytes);
  if (FAILED(hr)) return hr;
  hr = object.Put(u"nTSecurityDescriptor", Value(SecurityDescriptorBytes{std::move(bytes)}));
  // SetInfo runs only when Put succeeded, so a descriptor that cannot be put leaves nothing
  // committed.
  return FAILED(hr) ? hr : object.SetInfo();
}

}  // namespace plat::ads
