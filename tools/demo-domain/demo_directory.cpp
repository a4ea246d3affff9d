/*
 * Builds demo objects with a stable identity and imports them into the embedded directory store.
 * DemoObjectGuid hashes the lowercased DN twice with FNV-1a to fill a GUID. Open obtains the store
 * behind the controller's backend. Add wraps the caller's attributes with objectClass, objectGUID
 * and the fixed creation times before Import.
 */
#include "tools/demo-domain/demo_directory.h"

#include <cstdint>

#include "platform/ads/bind.h"
#include "platform/ads/store/directory_store.h"
#include "platform/ads/store/embedded_backend.h"
#include "platform/base/text.h"
#include "tools/demo-domain/demo_names.h"

namespace nimba::demo {
namespace {

// FNV-1a over the text, from a given start: two different starts give the GUID's 128 bits.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t hash) {
  for (const unsigned char c : text) {
    hash ^= c;
    // This is the 64-bit FNV prime; the unsigned multiply wraps modulo 2^64.
    hash *= 0x100000001B3ull;
  }
  return hash;
}

}  // namespace

plat::Guid DemoObjectGuid(std::string_view dn) {
  const std::string key = plat::ToLower(dn);
  const std::uint64_t high = Fnv1a(key, 0xCBF29CE484222325ull);
  // The second start is the first with its two 32-bit halves swapped, which gives a second,
  // different 64 bits for data4.
  const std::uint64_t low = Fnv1a(key, 0x84222325CBF29CE4ull);
  plat::Guid guid;
  guid.data1 = static_cast<std::uint32_t>(high >> 32);
  // The casts truncate: data2 takes bits 16 to 31 of high, and data3 below keeps only high's low
  // 12 bits under the version nibble.
  guid.data2 = static_cast<std::uint16_t>(high >> 16);
  // Version 8 (a GUID of the application's own making) and the standard variant.
  guid.data3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x8000);
  for (int i = 0; i < 8; ++i) guid.data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  // Keeps the low six bits and sets the top two to binary 10.
  guid.data4[0] = static_cast<std::uint8_t>((guid.data4[0] & 0x3F) | 0x80);
  return guid;
}

std::string DemoDirectory::FullDn(std::string_view relative_dn) {
  // An empty relative name stands for the domain object itself.
  return relative_dn.empty() ? std::string(kDomainDn)
                             : std::string(relative_dn) + "," + kDomainDn;
}

HRESULT DemoDirectory::Open(std::unique_ptr<DemoDirectory>* out, std::string* error) {
  std::shared_ptr<plat::ads::Backend> backend;
  const HRESULT hr = plat::ads::OpenBackend(kController, &backend);
  // Only the embedded backend exposes a store; any other backend type is reported as E_UNEXPECTED.
  auto* embedded = dynamic_cast<plat::ads::store::EmbeddedBackend*>(backend.get());
  if (FAILED(hr) || !embedded) {
    *error = std::string("cannot open the embedded directory of ") + kDomain + ": " +
             plat::StatusMessage(FAILED(hr) ? hr : E_UNEXPECTED);
    return FAILED(hr) ? hr : E_UNEXPECTED;
  }
  out->reset(new DemoDirectory(embedded->store()));
  return S_OK;
}

HRESULT DemoDirectory::Add(std::string_view relative_dn, std::vector<std::string> classes,
                           std::vector<plat::ads::Attribute> attributes, std::string* error) {
  plat::ads::Entry entry;
  entry.dn = FullDn(relative_dn);
  entry.attributes.push_back({"objectClass", std::move(classes), {}});
  for (plat::ads::Attribute& a : attributes) entry.attributes.push_back(std::move(a));
  const std::string guid = DemoObjectGuid(entry.dn).ToString();
  entry.attributes.push_back({"objectGUID", {guid.substr(1, 36)}, {}});
  entry.attributes.push_back({"whenCreated", {kDemoCreationTime}, {}});
  entry.attributes.push_back({"whenChanged", {kDemoCreationTime}, {}});
  std::string why;
  const HRESULT hr = store_->Import(entry, &why);
  // The store's own reason is used when it gives one; otherwise the generic status message is
  // used.
  if (FAILED(hr))
    *error = "cannot add " + entry.dn + ": " + (why.empty() ? plat::StatusMessage(hr) : why);
  return hr;
}

}  // namespace nimba::demo
