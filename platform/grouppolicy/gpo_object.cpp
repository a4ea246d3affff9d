/*
 * Creates or opens one GPO, then reads and changes it through its directory object and its SYSVOL
 * folder. New or OpenDSGPO fills the cached state (domain, DN, display name, folder path, options,
 * read-only flag) and sets open_. Every other call checks open_ first. Every change also passes
 * CheckWritable, which re-checks the folder path against the GUID in the GPO's CN. Failures set
 * failure_, which GetFailureText reports, and exceptions become HRESULTs through Unexpected.
 * Registry settings are loaded per section only when asked for at open time, and Close releases
 * them.
 */
#include "platform/grouppolicy/gpo_object.h"

#include <new>

#include "platform/ads/ads_path.h"
#include "platform/ads/bind.h"
#include "platform/ads/property_entry.h"
#include "platform/base/text.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"
#include "platform/grouppolicy/extension_names.h"
#include "platform/grouppolicy/gpo_folder.h"
#include "platform/grouppolicy/gpo_folder_security.h"
#include "platform/grouppolicy/gpo_pages.h"
#include "platform/grouppolicy/gpo_version.h"
#include "platform/grouppolicy/policy_hive.h"

namespace plat::gp {
namespace {

constexpr std::int32_t kFunctionalityVersion = 2;

// The buffer must hold the text plus its terminator. With max_length 5, a 4-character text fits,
// while a 5-character one gives ERROR_INSUFFICIENT_BUFFER and leaves the buffer as an empty
// string.
HRESULT CopyOut(std::u16string_view text, char16_t* buffer, int max_length) {
  if (!buffer) return E_POINTER;
  if (max_length <= 0) return E_INVALIDARG;
  if (text.size() >= static_cast<std::size_t>(max_length)) {
    buffer[0] = u'\0';
    return HresultFromWin32(ERROR_INSUFFICIENT_BUFFER);
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = u'\0';
  return S_OK;
}

// An attribute that holds one text, or empty.
std::u16string TextOf(ads::DirectoryObject& object, std::u16string_view name) {
  ads::Value value;
  // Any read failure, and any value that is not a string, reads as empty.
  if (FAILED(object.Get(name, &value)) || !value.String()) return {};
  return *value.String();
}

// A 32-bit integer attribute; a missing one reads as 0.
HRESULT NumberOf(ads::DirectoryObject& object, std::u16string_view name, std::uint32_t* out) {
  ads::Value value;
  const HRESULT hr = object.Get(name, &value);
  // Only a missing attribute reads as 0; other errors and non-integer values fail. The signed
  // value is converted modulo 2^32, so -1 reads as 0xFFFFFFFF.
  if (hr == E_ADS_PROPERTY_NOT_FOUND) {
    *out = 0;
    return S_OK;
  }
  if (FAILED(hr)) return hr;
  if (!value.Int32()) return E_ADS_CANT_CONVERT_DATATYPE;
  *out = static_cast<std::uint32_t>(*value.Int32());
  return S_OK;
}

std::optional<ads::Time> TimeOf(ads::DirectoryObject& object, std::u16string_view name) {
  ads::Value value;
  if (FAILED(object.Get(name, &value)) || !value.UtcTime()) return std::nullopt;
  return *value.UtcTime();
}

// A name is one line of text: GPT.INI repeats it, and lists and titles show it.
bool IsUsableName(std::u16string_view name) {
  if (name.empty()) return false;
  // Control characters (including tab and newline) and DEL make a name unusable. Any other
  // character, non-ASCII ones too, passes.
  for (char16_t c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::u16string_view ExtensionAttribute(bool machine) {
  return machine ? u"gPCMachineExtensionNames" : u"gPCUserExtensionNames";
}

}  // namespace

GroupPolicyObject::~GroupPolicyObject() { Close(); }

HRESULT GroupPolicyObject::Fail(HRESULT hr, std::string why) {
  failure_ = std::move(why);
  // An empty why falls back to the status message, so a caller with no text of its own still
  // leaves a message.
  if (failure_.empty()) failure_ = StatusMessage(hr);
  return hr;
}

// Nothing throws out of the object's calls; running out of memory is the one thing expected.
HRESULT GroupPolicyObject::Unexpected() noexcept {
  // This must run inside a catch block, because the bare throw rethrows the exception being
  // handled in order to classify it. failure_ is left empty for these cases.
  failure_.clear();
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GroupPolicyObject::CheckOpen() {
  // Clears the previous failure, so failure_ describes only the call in progress.
  failure_.clear();
  return open_ ? S_OK : Fail(E_UNEXPECTED, "no GPO is open");
}

// Every change goes through here, and so does the check that the folder written is the GPO's own.
HRESULT GroupPolicyObject::CheckWritable() {
  HRESULT hr = CheckOpen();
  if (SUCCEEDED(hr) && read_only_) hr = Fail(E_ACCESSDENIED, "the GPO was opened read-only");
  if (FAILED(hr)) return hr;
  std::string why;
  // The folder path is checked on every change, not only at open, against the value of the DN's
  // leaf RDN.
  hr = CheckGpoFolderPath(file_sys_path_, dn_.leaf().value, &why);
  return FAILED(hr) ? Fail(hr, why) : S_OK;
}

HRESULT GroupPolicyObject::BindGpo(std::shared_ptr<ads::DirectoryObject>* out) {
  // Binds anew on each call through the stored server and DN, so reads see the directory's current
  // values rather than the ones cached at open.
  const HRESULT hr = ads::Bind(domain_.PathOf(dn_), out);
  if (FAILED(hr))
    return Fail(hr, "cannot reach the GPO " + Utf16ToUtf8(domain_.PathOf(dn_)) + ": " +
                        StatusMessage(hr));
  return S_OK;
}

std::string GroupPolicyObject::SectionFolder(std::uint32_t which) const {
  // Any value other than user or machine gives the GPO's folder itself.
  if (which == section::kUser) return files::JoinPath(file_sys_path_, kUserFolder);
  if (which == section::kMachine) return files::JoinPath(file_sys_path_, kMachineFolder);
  return file_sys_path_;
}

void GroupPolicyObject::Close() {
  for (SectionRegistry* registry : {&user_, &machine_}) {
    // Each section's hive is closed and its record reset. That lets Close run again, as the
    // destructor does after a successful Delete.
    if (registry->hive) reg::CloseKey(registry->hive);
    *registry = SectionRegistry{};
  }
  registry_loaded_ = false;
  open_ = false;
}

// A section whose file cannot be read stays unusable rather than failing the open: the GPO can
// still be shown, saved in its other section and deleted, and nothing saves over that file.
void GroupPolicyObject::LoadRegistry() {
  // The registry is marked loaded even when a section fails. GetRegistryKey then reports that
  // section's own error instead of "opened without its registry settings".
  registry_loaded_ = true;
  for (bool machine : {false, true}) {
    SectionRegistry& registry = RegistryOf(machine);
    const std::string file =
        files::JoinPath(SectionFolder(machine ? section::kMachine : section::kUser), kPolicyFileName);
    registry.error = LoadPolicyHive(file, &registry.hive, &registry.why);
    if (FAILED(registry.error))
      registry.why = "the GPO's registry settings cannot be read: " + registry.why;
  }
}

HRESULT GroupPolicyObject::New(std::u16string_view domain_path, std::u16string_view display_name,
                               std::uint32_t flags) try {
  failure_.clear();
  if (open_) return Fail(E_UNEXPECTED, "a GPO is open in this object already");
  if (!IsUsableName(display_name))
    return Fail(E_INVALIDARG, "a GPO's name is one line of text, not empty");
  // Only the load-registry and read-only flags are accepted.
  if (flags & ~(open_flags::kLoadRegistry | open_flags::kReadOnly))
    return Fail(E_INVALIDARG, "unknown open flags");

  DomainLocation domain;
  std::string why;
  HRESULT hr = LocateDomain(domain_path, &domain, &why);
  if (FAILED(hr)) return Fail(hr, why);

  // When guid_for_new_ is set it replaces the random GUID. The GUID text names both the CN and the
  // folder.
  const std::string id = guid_for_new_.value_or(Guid::New()).ToString();
  const std::string dns = domain.dn.DnsDomain();
  // With DNS name corp.example and GUID text G, the folder is
  // \\corp.example\sysvol\corp.example\Policies\G.
  const std::string folder = "\\\\" + dns + "\\sysvol\\" + dns + "\\Policies\\" + id;
  const ads::Dn policies_dn = domain.dn.Concat(*ads::Dn::Parse(kPoliciesRdns));
  const ads::Dn gpo_dn = policies_dn.Child(ads::Rdn{"CN", id});

  std::shared_ptr<ads::DirectoryObject> policies;
  hr = ads::Bind(domain.PathOf(policies_dn), &policies);
  if (FAILED(hr))
    return Fail(hr, "the domain's policies container " + policies_dn.ToString() +
                        " cannot be reached: " + StatusMessage(hr));
  ads::SecurityDescriptorBytes descriptor;
  hr = NewGpoSecurityDescriptor(domain.Controller(), &descriptor);
  if (FAILED(hr)) return Fail(hr, "cannot make the new GPO's security: " + StatusMessage(hr));

  std::shared_ptr<ads::DirectoryObject> gpo;
  // The attributes are put in order while hr stays successful, and the single SetInfo below stores
  // them. versionNumber 0 matches the Version=0 that CreateGpoFolder writes into GPT.INI.
  hr = policies->Create(kGpoClass, Utf8ToUtf16("CN=" + id), &gpo);
  for (auto [name, value] :
       {std::pair<std::u16string_view, ads::Value>{u"displayName", ads::Value(display_name)},
        {u"gPCFileSysPath", ads::Value(Utf8ToUtf16(folder))},
        {u"versionNumber", ads::Value(std::int32_t{0})},
        {u"flags", ads::Value(std::int32_t{0})},
        {u"gPCFunctionalityVersion", ads::Value(kFunctionalityVersion)},
        {u"nTSecurityDescriptor", ads::Value(descriptor)}}) {
    if (SUCCEEDED(hr)) hr = gpo->Put(name, value);
  }
  if (SUCCEEDED(hr)) hr = gpo->SetInfo();
  if (FAILED(hr)) return Fail(hr, "cannot create the GPO " + gpo_dn.ToString() + ": " + StatusMessage(hr));

  // From here on the GPO exists in the directory. Each later failure therefore removes it with its
  // subtree before returning, and the result of that removal is not reported.
  for (std::u16string_view child_name : {u"CN=User", u"CN=Machine"}) {
    std::shared_ptr<ads::DirectoryObject> child;
    hr = gpo->Create(u"container", child_name, &child);
    if (SUCCEEDED(hr)) hr = child->SetInfo();
    if (FAILED(hr)) {
      DeleteObjectTree(domain, gpo_dn);
      return Fail(hr, "cannot create the GPO's " + Utf16ToUtf8(child_name) + " container: " +
                          StatusMessage(hr));
    }
  }
  // The folder takes the GPO's security as the directory made it (with what it inherits).
  sec::SecurityDescriptor folder_security;
  hr = FolderSecurityForGpo(domain.PathOf(gpo_dn), &folder_security, &why);
  if (SUCCEEDED(hr))
    hr = CreateGpoFolder(folder, Utf16ToUtf8(display_name), &why, &folder_security);
  if (FAILED(hr)) {
    DeleteObjectTree(domain, gpo_dn);
    return Fail(hr, why);
  }

  // The cached state is set only after every step has succeeded, so a failed New leaves the object
  // closed and usable for another New or open.
  domain_ = domain;
  dn_ = gpo_dn;
  display_name_ = display_name;
  file_sys_path_ = folder;
  options_ = 0;
  read_only_ = (flags & open_flags::kReadOnly) != 0;
  if (flags & open_flags::kLoadRegistry) LoadRegistry();
  open_ = true;
  return S_OK;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::OpenDSGPO(std::u16string_view path, std::uint32_t flags) try {
  failure_.clear();
  if (open_) return Fail(E_UNEXPECTED, "a GPO is open in this object already");
  if (flags & ~(open_flags::kLoadRegistry | open_flags::kReadOnly))
    return Fail(E_INVALIDARG, "unknown open flags");
  ads::AdsPath parsed;
  HRESULT hr = ads::ParseAdsPath(path, &parsed);
  // The path must name an object. RootDSE and a server-only path with an empty DN are refused
  // before any bind.
  if (SUCCEEDED(hr) && (parsed.root_dse || parsed.dn.empty())) hr = E_ADS_BAD_PATHNAME;
  if (FAILED(hr)) return Fail(hr, "\"" + Utf16ToUtf8(path) + "\" is not the directory path of a GPO");

  std::shared_ptr<ads::DirectoryObject> object;
  hr = ads::Bind(path, &object);
  if (FAILED(hr)) return Fail(hr, "cannot reach " + Utf16ToUtf8(path) + ": " + StatusMessage(hr));
  if (!EqualsNoCase(object->Class(), kGpoClass))
    return Fail(E_INVALIDARG, Utf16ToUtf8(path) + " is not a GPO (its class is " +
                                  Utf16ToUtf8(object->Class()) + ")");
  const std::string folder = Utf16ToUtf8(TextOf(*object, u"gPCFileSysPath"));
  // Only a folder of a share is a GPO's folder; a local path from the directory could send file
  // operations anywhere on this machine.
  if (!files::IsSharePath(folder))
    return Fail(E_ADS_PROPERTY_INVALID, Utf16ToUtf8(path) + " names no SYSVOL folder (gPCFileSysPath \"" +
                                            folder + "\")");
  // flags is read at open so options_ starts from the stored value. A missing flags attribute
  // opens as 0.
  std::uint32_t gpo_options = 0;
  hr = NumberOf(*object, u"flags", &gpo_options);
  if (FAILED(hr)) return Fail(hr, "the GPO's flags cannot be read: " + StatusMessage(hr));

  // The domain comes from the GPO's own name, so any path to the object yields the same location.
  // The path's server is kept, so later binds go through it.
  domain_.server = parsed.server;
  domain_.dn = DomainOfName(object->dn());
  dn_ = object->dn();
  // A missing or non-text displayName opens as empty.
  display_name_ = TextOf(*object, u"displayName");
  file_sys_path_ = folder;
  options_ = gpo_options;
  read_only_ = (flags & open_flags::kReadOnly) != 0;
  if (flags & open_flags::kLoadRegistry) LoadRegistry();
  open_ = true;
  return S_OK;
} catch (...) {
  return Unexpected();
}

// The version and the extension list are read and edited in memory first. Next comes the registry
// check, then the section's registry.pol is written. After that the raised version and the list
// are stored in the directory, and last the version goes into GPT.INI. A failure part way leaves
// the earlier steps done.
HRESULT GroupPolicyObject::Save(bool machine, bool add, const Guid* extension,
                                const Guid* tool) try {
  HRESULT hr = CheckWritable();
  if (FAILED(hr)) return hr;
  std::shared_ptr<ads::DirectoryObject> gpo;
  hr = BindGpo(&gpo);
  if (FAILED(hr)) return hr;

  std::uint32_t version = 0;
  hr = NumberOf(*gpo, u"versionNumber", &version);
  if (FAILED(hr)) return Fail(hr, "the GPO's version cannot be read: " + StatusMessage(hr));
  const std::u16string_view list_name = ExtensionAttribute(machine);
  const std::u16string old_list = TextOf(*gpo, list_name);
  std::optional<ExtensionList> list = ExtensionList::Parse(old_list);
  // The extension list is touched only when both GUIDs are given, so a damaged list blocks only
  // that kind of save.
  if (extension && tool) {
    if (!list)
      return Fail(HresultFromWin32(ERROR_INVALID_DATA),
                  "the GPO's " + Utf16ToUtf8(list_name) + " is damaged: \"" +
                      Utf16ToUtf8(old_list) + "\"");
    if (add) {
      list->Add(*extension, *tool);
    } else {
      list->Remove(*extension, *tool);
    }
  }

  const SectionRegistry& registry = RegistryOf(machine);
  // A section whose registry.pol could not be loaded is never written over. Without a hive, no
  // policy file is written and only the version and the list change.
  if (FAILED(registry.error)) return Fail(registry.error, registry.why + "; it is not saved over");

  const std::string folder = SectionFolder(machine ? section::kMachine : section::kUser);
  // Creates the section folder and any folders above it before writing the policy file into it.
  std::uint32_t error = files::CreateFolderPath(folder);
  if (error != ERROR_SUCCESS)
    return Fail(HresultFromWin32(error), "cannot create " + folder + ": " + Win32Message(error));
  if (registry.hive) {
    const std::string file = files::JoinPath(folder, kPolicyFileName);
    hr = SavePolicyHive(registry.hive, file);
    if (FAILED(hr)) return Fail(hr, "cannot write " + file + ": " + StatusMessage(hr));
  }

  // The same raised value goes to versionNumber and to GPT.INI, keeping the two in step.
  const std::uint32_t raised = RaiseRevision(version, machine);
  hr = gpo->Put(u"versionNumber", ads::Value(static_cast<std::int32_t>(raised)));
  if (SUCCEEDED(hr) && extension && tool) {
    const std::u16string text = list->Format();
    // An empty formatted list clears the attribute instead of storing an empty string, and only if
    // the attribute held text before. An attribute that is already empty is left alone.
    if (!text.empty()) {
      hr = gpo->Put(list_name, ads::Value(text));
    } else if (!old_list.empty()) {
      hr = gpo->PutEx(ads::PutControl::kClear, list_name, {});
    }
  }
  if (SUCCEEDED(hr)) hr = gpo->SetInfo();
  if (FAILED(hr)) return Fail(hr, "cannot store the GPO's new version: " + StatusMessage(hr));
  hr = WriteGptVersion(file_sys_path_, raised);
  if (FAILED(hr))
    return Fail(hr, "cannot write the version into " + files::JoinPath(file_sys_path_, kGptIni) + ": " +
                        StatusMessage(hr));
  return S_OK;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::Delete() try {
  HRESULT hr = CheckWritable();
  if (FAILED(hr)) return hr;
  std::string why;
  // The folder is checked before the directory object goes. A folder that could not be deleted
  // whole therefore stops the delete with both parts intact.
  hr = CheckGpoFolderDeletable(file_sys_path_, &why);
  if (FAILED(hr)) return Fail(hr, "the GPO is not deleted: " + why);
  hr = DeleteObjectTree(domain_, dn_);
  if (FAILED(hr))
    return Fail(hr, "cannot delete the GPO's directory object: " + StatusMessage(hr));
  hr = DeleteGpoFolder(file_sys_path_, &why);
  // At this point the directory object is already gone. Close runs only after full success, so on
  // this failure the object stays open.
  if (FAILED(hr)) return Fail(hr, "the GPO's directory object is deleted, its folder not: " + why);
  Close();
  return S_OK;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::GetName(char16_t* name, int max_length) try {
  HRESULT hr = CheckOpen();
  // The name is the value of the DN's leaf RDN, the same GUID that CheckWritable compares the
  // folder against.
  return SUCCEEDED(hr) ? CopyOut(Utf8ToUtf16(dn_.leaf().value), name, max_length) : hr;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::GetDisplayName(char16_t* name, int max_length) try {
  HRESULT hr = CheckOpen();
  return SUCCEEDED(hr) ? CopyOut(display_name_, name, max_length) : hr;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::SetDisplayName(std::u16string_view name) try {
  HRESULT hr = CheckWritable();
  if (FAILED(hr)) return hr;
  // Writability is checked before the name, so on a read-only GPO a bad name reports the read-only
  // failure.
  if (!IsUsableName(name)) return Fail(E_INVALIDARG, "a GPO's name is one line of text, not empty");
  std::shared_ptr<ads::DirectoryObject> gpo;
  hr = BindGpo(&gpo);
  if (FAILED(hr)) return hr;
  hr = gpo->Put(u"displayName", ads::Value(name));
  if (SUCCEEDED(hr)) hr = gpo->SetInfo();
  if (FAILED(hr)) return Fail(hr, "cannot rename the GPO: " + StatusMessage(hr));
  // The cached name changes only once the rename has been stored.
  display_name_ = name;
  // GPT.INI repeats the name for tools that read the folder alone; a GPO without one has none.
  const std::string gpt = files::JoinPath(file_sys_path_, kGptIni);
  if (files::FileExists(gpt)) {
    hr = WriteGptDisplayName(file_sys_path_, Utf16ToUtf8(name));
    if (FAILED(hr)) return Fail(hr, "cannot write the name into " + gpt + ": " + StatusMessage(hr));
  }
  return S_OK;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::GetPath(char16_t* path, int max_length) {
  return GetDSPath(section::kRoot, path, max_length);
}

HRESULT GroupPolicyObject::GetDSPath(std::uint32_t which, char16_t* path, int max_length) try {
  HRESULT hr = CheckOpen();
  if (FAILED(hr)) return hr;
  ads::Dn dn = dn_;
  if (which == section::kUser) {
    dn = dn_.Child(ads::Rdn{"CN", "User"});
  } else if (which == section::kMachine) {
    dn = dn_.Child(ads::Rdn{"CN", "Machine"});
  } else if (which != section::kRoot) {
    return Fail(E_INVALIDARG, "no such section");
  }
  // The path is formatted without a server, even when the GPO was opened through one.
  return CopyOut(ads::FormatAdsPath("", dn), path, max_length);
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::GetFileSysPath(std::uint32_t which, char16_t* path, int max_length) try {
  HRESULT hr = CheckOpen();
  if (FAILED(hr)) return hr;
  // Values above kMachine are refused; the remaining ones map through SectionFolder.
  if (which > section::kMachine) return Fail(E_INVALIDARG, "no such section");
  return CopyOut(Utf8ToUtf16(SectionFolder(which)), path, max_length);
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::GetRegistryKey(std::uint32_t which, reg::HKEY* key) try {
  if (!key) return E_POINTER;
  *key = nullptr;
  HRESULT hr = CheckOpen();
  if (FAILED(hr)) return hr;
  if (which != section::kUser && which != section::kMachine)
    return Fail(E_INVALIDARG, "only the user and machine sections have registry settings");
  if (!registry_loaded_) return Fail(E_UNEXPECTED, "the GPO was opened without its registry settings");
  const SectionRegistry& registry = RegistryOf(which == section::kMachine);
  if (FAILED(registry.error)) return Fail(registry.error, registry.why);
  const std::uint32_t error =
      reg::OpenKey(registry.hive, u"", read_only_ ? reg::KEY_READ : reg::KEY_ALL_ACCESS, key);
  // The empty text makes Fail use the status message.
  return error == ERROR_SUCCESS ? S_OK : Fail(HresultFromWin32(error), "");
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::GetOptions(std::uint32_t* gpo_options) try {
  if (!gpo_options) return E_POINTER;
  HRESULT hr = CheckOpen();
  if (FAILED(hr)) return hr;
  std::shared_ptr<ads::DirectoryObject> gpo;
  hr = BindGpo(&gpo);
  // Reads flags fresh from the directory and refreshes options_ with them.
  if (SUCCEEDED(hr)) hr = NumberOf(*gpo, u"flags", &options_);
  // BindGpo has already set failure_, so only a failure from NumberOf gets the generic message
  // here.
  if (FAILED(hr)) return failure_.empty() ? Fail(hr, "") : hr;
  *gpo_options = options_;
  return S_OK;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::SetOptions(std::uint32_t gpo_options, std::uint32_t mask) try {
  HRESULT hr = CheckWritable();
  if (FAILED(hr)) return hr;
  if (mask & ~options::kAll) return Fail(E_INVALIDARG, "unknown GPO options");
  std::shared_ptr<ads::DirectoryObject> gpo;
  hr = BindGpo(&gpo);
  if (FAILED(hr)) return hr;
  std::uint32_t current = 0;
  hr = NumberOf(*gpo, u"flags", &current);
  // Only the bits in mask change. For example, current 0x3, gpo_options 0x0 and mask 0x1 give 0x2.
  const std::uint32_t wanted = (current & ~mask) | (gpo_options & mask);
  if (SUCCEEDED(hr)) hr = gpo->Put(u"flags", ads::Value(static_cast<std::int32_t>(wanted)));
  if (SUCCEEDED(hr)) hr = gpo->SetInfo();
  if (FAILED(hr)) return Fail(hr, "cannot change the GPO's options: " + StatusMessage(hr));
  options_ = wanted;
  return S_OK;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::GetPropertySheetPages(
    std::vector<std::unique_ptr<ui::PropertyPage>>* pages) try {
  if (!pages) return E_POINTER;
  HRESULT hr = CheckOpen();
  if (FAILED(hr)) return hr;
  // Each page gets a counted reference to this object, which keeps it alive for as long as the
  // pages hold it.
  const com::ComPtr<GroupPolicyObject> self(this);
  pages->clear();
  pages->push_back(MakeGeneralPage(self));
  pages->push_back(MakeSecurityPage(self));
  return S_OK;
} catch (...) {
  // On an exception the list is emptied, so no partial set of pages is handed back.
  pages->clear();
  return Unexpected();
}

HRESULT GroupPolicyObject::GetFailureText(std::u16string* text) try {
  if (!text) return E_POINTER;
  *text = Utf8ToUtf16(failure_);
  return S_OK;
} catch (...) {
  return Unexpected();
}

HRESULT GroupPolicyObject::ReadSummary(GpoSummary* out) try {
  HRESULT hr = CheckOpen();
  if (FAILED(hr)) return hr;
  std::shared_ptr<ads::DirectoryObject> gpo;
  hr = BindGpo(&gpo);
  if (FAILED(hr)) return hr;
  // Reads current values from the directory rather than the cached ones. Missing times stay unset,
  // and a missing versionNumber or flags reads as 0.
  out->display_name = TextOf(*gpo, u"displayName");
  out->guid = Utf8ToUtf16(dn_.leaf().value);
  out->domain = domain_.dn.DnsDomain();
  out->created = TimeOf(*gpo, u"whenCreated");
  out->modified = TimeOf(*gpo, u"whenChanged");
  hr = NumberOf(*gpo, u"versionNumber", &out->version);
  if (SUCCEEDED(hr)) hr = NumberOf(*gpo, u"flags", &out->options);
  if (FAILED(hr)) return Fail(hr, "the GPO's attributes cannot be read: " + StatusMessage(hr));
  return S_OK;
} catch (...) {
  return Unexpected();
}

}  // namespace plat::gp
