#pragma once
// A GPO lives in two places: the directory object CN={GUID},CN=Policies,CN=System,<domain>
// (class groupPolicyContainer, with displayName, gPCFileSysPath and versionNumber) and its
// SYSVOL folder (GPT.INI, Machine, User, Adm). These are the operations on both that the rest of
// the system shares: creating a GPO, its version, the containers that link it, re-creating its
// directory objects, and its folder as seen through a controller.
//
// A version keeps the user settings' revision in its high 16 bits and the computer settings'
// revision in its low 16 bits, in versionNumber and as decimal [General] Version of GPT.INI.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "directory/ads_access.h"
#include "platform/base/status.h"

class CGpoCatalog;

// Creates a GPO named `display_name` in the catalog's domain through the platform's Group Policy
// object (created by class id through platform/com), adds it to the catalog and links it at the
// end of the container's gPLink (shown first). *gpo_path receives the catalog path of the new GPO
// ("LDAP://" + controller + "/" + DN) whenever the GPO was created, even when linking then failed
// (the return value is then the failure).
HRESULT CreateGPO(CGpoCatalog& catalog, std::string_view container_path, std::u16string_view display_name,
                  std::string* gpo_path);

// The creation of CreateGPO without the link: the GPO is added to the catalog and linked
// nowhere. *link_path receives the serverless path that link lists name it by.
HRESULT CreateUnlinkedGPO(CGpoCatalog& catalog, std::u16string_view display_name, std::string* gpo_path,
                          std::string* link_path);

// Where DeleteGPOWithLinks stopped.
enum class GpoDeleteStep { kDone, kBind, kUnlink, kOpen, kDelete };

struct GpoDeletion {
  std::vector<std::string> unlinked;  // the containers whose link was removed, in order
  GpoDeleteStep stopped_at = GpoDeleteStep::kDone;
  std::string why;  // the Group Policy object's words when opening or deleting failed
};

// Deletes a GPO with every link to it: the containers FindLinkingContainers finds from
// "LDAP://" + server each lose their link, in the order found, then the Group Policy object
// deletes the GPO's directory object and folder. The GPO stays when a link cannot be removed,
// and when `require_link` and no container links it (a GPO reached through one of its links
// that is found linked nowhere was not seen by the search).
HRESULT DeleteGPOWithLinks(std::string_view gpo_path, std::string_view server, bool require_link,
                           GpoDeletion* out);

// The GPO's version: versionNumber of the object at gpo_path, or else [General] Version of the
// GPT.INI file. Neither readable: 0 with *found false.
std::uint32_t ReadVersion(std::string_view gpo_path, std::string_view gpt_ini_path, bool* found);

// Both revisions up by one. A revision never carries into the other half: after 0xFFFF it goes
// on at 1, as the Group Policy object counts (0 means "never saved" to the clients).
std::uint32_t RaisedVersion(std::uint32_t version);

// Writes RaisedVersion(old_version) to the GPO's versionNumber and then to GPT.INI, only when
// that GPT.INI exists (otherwise S_FALSE and nothing changes).
HRESULT RaiseVersion(const AdsObject& gpo, std::string_view gpt_ini_path, std::uint32_t old_version);

// Appends the ADs path of every domain and OU below "LDAP://" + server whose gPLink names the
// GPO's cn.
HRESULT FindLinkingContainers(const AdsObject& gpo, std::string_view server, std::vector<std::string>* containers);

// Creates the object `source_name` (a path or DN from another domain) in the domain of
// `parent_path` ("LDAP://server/<DN in the target domain>"): the path is moved over with
// ComposePath, its leaf is created with `class_name` below its parent. A groupPolicyContainer
// also gets its gPCFileSysPath in the target domain's SYSVOL; its leaf must then be CN={GUID}
// (E_INVALIDARG otherwise), as it names the GPO's folder.
HRESULT CreateDirectoryObject(std::string_view source_name, std::string_view class_name,
                              std::string_view parent_path, AdsObject* out);

// The GPO's folder (gPCFileSysPath) for working on its files: only a folder on a share named
// after the GPO's own {GUID} (plat::gp::CheckGpoFolderPath), as the value comes from the
// directory and another GPO's folder must never be written in this one's name.
// E_ADS_PROPERTY_INVALID or E_ACCESSDENIED otherwise.
HRESULT GpoFolderOf(const AdsObject& gpo, std::string* folder);

// The GPO's folder through the controller's DNS name: "\\" + controller + "." + gPCFileSysPath
// without its leading "\\".
// "" when the GPO cannot be bound or has no gPCFileSysPath.
std::string GPOFolderThroughController(std::string_view gpo_path, std::string_view controller);
