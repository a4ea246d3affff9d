/*
 * Turns a GPO's directory security descriptor into the descriptor its folder gets.
 * FolderSecurityForGpo binds the GPO, reads nTSecurityDescriptor as binary, parses it, and hands
 * the result to FolderSecurityOfGpo. FolderSecurityOfGpo copies owner, group and control, and
 * rebuilds the DACL from the allowing ACEs, mapping each mask through FileRightsOfDirectoryRights.
 */
#include "platform/grouppolicy/gpo_folder_security.h"

#include <memory>

#include "platform/ads/bind.h"
#include "platform/ads/directory_object.h"
#include "platform/base/text.h"

namespace plat::gp {
namespace {

// Directory rights.
constexpr sec::AccessMask kCreateChild = 0x00000001;
constexpr sec::AccessMask kDeleteChild = 0x00000002;
constexpr sec::AccessMask kListContents = 0x00000004;
constexpr sec::AccessMask kReadProperty = 0x00000010;
constexpr sec::AccessMask kWriteProperty = 0x00000020;
// File rights.
constexpr sec::AccessMask kReadData = 0x0001;       // list a folder
constexpr sec::AccessMask kWriteData = 0x0002;      // add a file
constexpr sec::AccessMask kAppendData = 0x0004;     // add a folder
constexpr sec::AccessMask kReadEa = 0x0008;
constexpr sec::AccessMask kWriteEa = 0x0010;
constexpr sec::AccessMask kExecute = 0x0020;        // traverse
constexpr sec::AccessMask kFileDeleteChild = 0x0040;
constexpr sec::AccessMask kReadAttributes = 0x0080;
constexpr sec::AccessMask kWriteAttributes = 0x0100;
constexpr sec::AccessMask kStandardRights = 0x001F0000;  // delete .. synchronize
constexpr sec::AccessMask kSynchronize = 0x00100000;

constexpr const char kPreWindows2000Access[] = "S-1-5-32-554";
constexpr const char kCreatorOwner[] = "S-1-3-0";

}  // namespace

// Standard rights pass through unchanged. Reading maps only when both read-property and
// list-contents are held, so read-property alone gives no file right. For example, 0x00020094
// keeps 0x00020000, then gains synchronize, read data, read attributes, read EA and execute, which
// gives 0x001200A9. Bits that are not tested here, such as extended rights, add nothing.
sec::AccessMask FileRightsOfDirectoryRights(sec::AccessMask rights) {
  sec::AccessMask file = rights & kStandardRights;
  if ((rights & kReadProperty) && (rights & kListContents))
    file |= kSynchronize | kReadData | kReadAttributes | kReadEa | kExecute;
  if (rights & kWriteProperty)
    file |= kSynchronize | kWriteData | kAppendData | kWriteEa | kWriteAttributes;
  if (rights & kCreateChild) file |= kWriteData | kAppendData;
  if (rights & kDeleteChild) file |= kFileDeleteChild;
  return file;
}

sec::SecurityDescriptor FolderSecurityOfGpo(const sec::SecurityDescriptor& gpo) {
  sec::SecurityDescriptor folder;
  folder.control = gpo.control;
  folder.owner = gpo.owner;
  folder.group = gpo.group;
  sec::Acl dacl;
  if (gpo.dacl) dacl.revision = gpo.dacl->revision;
  // Without a DACL the loop runs over an empty list, so the folder still gets a DACL, with no
  // ACEs.
  for (const sec::Ace& ace : gpo.dacl ? gpo.dacl->aces : std::vector<sec::Ace>{}) {
    // Deny ACEs and every other ACE type are dropped. An object-type allow ACE keeps its object
    // type, because the whole ACE is copied.
    if (ace.type != sec::ace_type::kAccessAllowed && ace.type != sec::ace_type::kAccessAllowedObject)
      continue;
    const std::string trustee = ace.sid.ToString();
    if (trustee == kPreWindows2000Access) continue;
    sec::Ace file = ace;
    // OI and CI are added to whatever flags the directory ACE had, so even an ACE that did not
    // inherit in the directory reaches every file and subfolder here.
    file.flags |= sec::ace_flag::kObjectInherit | sec::ace_flag::kContainerInherit;
    if (trustee == kCreatorOwner) file.flags |= sec::ace_flag::kInheritOnly;
    // An object ACE that grants only an extended right maps to a mask of 0, yet it is still kept.
    file.mask = FileRightsOfDirectoryRights(ace.mask);
    dacl.aces.push_back(std::move(file));
  }
  folder.dacl = std::move(dacl);
  return folder;
}

HRESULT FolderSecurityForGpo(std::u16string_view gpo_path, sec::SecurityDescriptor* out,
                             std::string* why) {
  std::shared_ptr<ads::DirectoryObject> gpo;
  HRESULT hr = ads::Bind(gpo_path, &gpo);
  ads::Value value;
  if (SUCCEEDED(hr)) hr = gpo->Get(u"nTSecurityDescriptor", &value);
  // A value that is not a security descriptor yields null, which becomes E_UNEXPECTED below.
  const ads::SecurityDescriptorBytes* bytes = SUCCEEDED(hr) ? value.SecurityDescriptor() : nullptr;
  sec::SecurityDescriptor descriptor;
  if (SUCCEEDED(hr) && !bytes) hr = E_UNEXPECTED;
  if (SUCCEEDED(hr)) hr = sec::SecurityDescriptor::FromBinary(bytes->bytes, &descriptor);
  if (FAILED(hr)) {
    *why = "cannot read the security of " + Utf16ToUtf8(gpo_path) + ": " + StatusMessage(hr);
    return hr;
  }
  *out = FolderSecurityOfGpo(descriptor);
  return S_OK;
}

}  // namespace plat::gp
