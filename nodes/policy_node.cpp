#include "nodes/policy_node.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "directory/ads_access.h"
#include "directory/folder_tree.h"
#include "directory/gpo_store.h"
#include "directory/link_list.h"
#include "nodes/gpo_delete_dlg.h"
#include "nodes/members_node.h"
#include "nodes/not_available.h"
#include "nodes/settings_node.h"
#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/com/activation.h"
#include "platform/files/path.h"
#include "platform/grouppolicy/gpo_browser.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/folder_browser.h"
#include "platform/ui/message_box.h"
#include "snapin/framework/node_events.h"
#include "snapin/framework/snapin_data_object.h"
#include "snapin/framework/snapin_owner.h"

using namespace plat;
using namespace plat::mmc;

const std::array<SnapInCommand<CPolicyNode>, 3> CPolicyNode::kCommands{{
    {ID_MERGE, &CPolicyNode::OnMerge},
    {ID_IMPORT, &CPolicyNode::OnImport},
    {ID_DELETE, &CPolicyNode::OnDelete},
}};

namespace {

constexpr const char* kDeleteCaption = "Delete Group Policy Object";
constexpr const char* kCannotRemoveLink = "Can't remove Policy Link";
constexpr const char* kCannotDeletePolicy = "Can't delete Policy";
constexpr const char* kBackupFolderPrompt = "Select GPO Backup Directory:";
// The settings a dropped GPO brings, in the order they are replaced.
constexpr const char* kPastedFolders[] = {"\\Machine", "\\User"};

// The Delete command's failures: no owner window, error icon.
void TellDeleteFailure(const char* text) {
  ui::MessageBox(ui::kNoWindow, text, kDeleteCaption, ui::mb::kOk | ui::mb::kIconError);
}

com::ComPtr<gp::IGroupPolicyObject> NewGroupPolicyObject() {
  com::ComPtr<gp::IGroupPolicyObject> gpo;
  if (FAILED(com::CreateInstance(gp::kClsidGroupPolicyObject, &gpo))) gpo.Reset();
  return gpo;
}

// Binds a GPO and reads its SYSVOL folder, which must be the GPO's own (GpoFolderOf): the
// target's folders are deleted and rewritten, and the source's are what the target receives.
HRESULT BindGpoFolder(std::string_view gpo_path, AdsObject* gpo, std::string* folder) {
  HRESULT hr = AdsBind(gpo_path, gpo);
  if (SUCCEEDED(hr)) hr = GpoFolderOf(*gpo, folder);
  return hr;
}


// The folder browser for a backup directory; the chosen folder ends in a separator, as the
// backup store expects its directory. nullopt when the user cancelled.
std::optional<std::string> AskBackupFolder() {
  ui::FolderBrowserOptions options;
  options.title = kBackupFolderPrompt;
  options.flags = ui::browse_flags::kReturnOnlyFsDirs | ui::browse_flags::kReturnFsAncestors |
                  ui::browse_flags::kIncludeFiles;
  const std::optional<std::filesystem::path> chosen = ui::BrowseForFolder(ui::ActiveWindow(), options);
  if (!chosen) return std::nullopt;
  std::string folder = chosen->string();
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

}  // namespace

CPolicyNode::CPolicyNode(std::string gpo_path)
    : CSnapInItemImpl(IMAGE_GPO_LINK, IMAGE_GPO_LINK, IMAGE_GPO_LINK),
      gpo_path_(std::move(gpo_path)),
      group_policy_(NewGroupPolicyObject()) {
  AdsObject gpo;
  std::string name;
  if (SUCCEEDED(AdsBind(gpo_path_, &gpo)) && SUCCEEDED(AdsGetString(gpo, "displayName", &name)))
    display_name_ = Wide(name);
}

CPolicyNode::~CPolicyNode() = default;

HRESULT CPolicyNode::Notify(NotifyType event, LParam arg, LParam param, IComponentData* componentData,
                            IComponent* component, DataObjectType) {
  com::ComPtr<IConsole> console;
  ConsoleForNotify(componentData, component, &console);
  switch (event) {
    case MMCN_ADD_IMAGES: return OnAddImages(arg);
    case MMCN_SHOW: return OnShow(console.Get());
    case MMCN_SELECT: return OnSelect(console.Get(), false);
    case MMCN_DBLCLICK: return S_FALSE;
    case MMCN_EXPAND: return arg ? InsertChildren(console.Get(), static_cast<HScopeItem>(param)) : S_OK;
    case MMCN_QUERY_PASTE: {
      CSnapInItem* node = nullptr;
      DataObjectType type = CCT_UNINITIALIZED;
      return SUCCEEDED(GetNodeFromDataObject(reinterpret_cast<IDataObject*>(arg), &node, &type)) ? S_OK : S_FALSE;
    }
    case MMCN_PASTE: return Paste(reinterpret_cast<IDataObject*>(arg));
    case MMCN_CUTORMOVE: return S_OK;
    default: return E_NOTIMPL;
  }
}

HRESULT CPolicyNode::InsertChildren(IConsole* console, HScopeItem item) {
  set_scope_handle(item);
  com::ComPtr<IConsoleNameSpace> name_space;
  if (!console || FAILED(console->QueryInterface(IConsoleNameSpace::kIid, name_space.PutVoid())) || !name_space)
    return E_FAIL;
  if (!filters_node_) {
    filters_node_ = std::make_unique<CMembersNode>(gpo_path_, container_path_);
    filters_node_->set_controller_name(controller_name_);
  }
  const HRESULT filters = filters_node_->InsertScopeItem(name_space.Get(), item);
  retired_settings_node_ = std::move(settings_node_);
  settings_node_ = std::make_unique<CSettingsNode>(gpo_path_);
  settings_node_->set_controller_name(controller_name_);
  const HRESULT settings = settings_node_->InsertScopeItem(name_space.Get(), item);
  return FAILED(filters) ? filters : settings;
}

HRESULT CPolicyNode::QueryPagesFor(DataObjectType type) {
  return type == CCT_SCOPE || type == CCT_RESULT ? S_OK : S_FALSE;
}

HRESULT CPolicyNode::CreatePropertyPages(IPropertySheetCallback* provider, std::intptr_t, com::IUnknown*,
                                         DataObjectType type) {
  if (type != CCT_SCOPE && type != CCT_RESULT) return E_UNEXPECTED;
  if (!provider) return E_POINTER;
  // A Group Policy object opens one GPO once: this sheet takes the held object (its pages keep
  // it alive) and a fresh one waits for the next sheet.
  com::ComPtr<gp::IGroupPolicyObject> gpo = std::move(group_policy_);
  group_policy_ = NewGroupPolicyObject();
  if (!gpo) return REGDB_E_CLASSNOTREG;
  HRESULT hr = gpo->OpenDSGPO(Wide(gpo_path_), gp::open_flags::kLoadRegistry);
  std::vector<std::unique_ptr<ui::PropertyPage>> pages;
  if (SUCCEEDED(hr)) hr = gpo->GetPropertySheetPages(&pages);
  for (std::unique_ptr<ui::PropertyPage>& page : pages) {
    if (FAILED(hr)) break;
    hr = provider->AddPage(page.get());
    if (SUCCEEDED(hr)) page.release();  // the sheet owns it now
  }
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CPolicyNode::Paste(IDataObject* dropped) {
  CSnapInItem* node = nullptr;
  DataObjectType type = CCT_UNINITIALIZED;
  HRESULT hr = GetNodeFromDataObject(dropped, &node, &type);
  if (FAILED(hr)) return hr;
  const auto* source = dynamic_cast<const CPolicyNode*>(node);
  if (!source) return S_FALSE;  // only a GPO link brings settings

  AdsObject source_gpo, target_gpo;
  std::string source_folder, target_folder;
  hr = BindGpoFolder(source->gpo_path_, &source_gpo, &source_folder);
  if (SUCCEEDED(hr)) hr = BindGpoFolder(gpo_path_, &target_gpo, &target_folder);
  if (FAILED(hr)) return hr;
  // A link of the same GPO: the same text without regard to case, or the same folder on disk.
  if (EqualsNoCase(source_folder, target_folder) || SameFolder(source_folder, target_folder)) return S_OK;

  // A failure in one folder does not keep the other from being replaced; the first one is
  // what the console is told.
  HRESULT replaced = S_OK;
  for (const char* sub : kPastedFolders) {
    const std::string target = target_folder + sub;
    if (DeleteTree(target, true) && CreatePath(target) && CopyTree(source_folder + sub, target)) continue;
    if (SUCCEEDED(replaced)) replaced = GetLastError() ? HresultFromWin32(GetLastError()) : E_FAIL;
  }
  // Whatever changed, clients must read the GPO again.
  const std::string gpt_ini = target_folder + "\\GPT.INI";
  bool found = false;
  const std::uint32_t version = ReadVersion(gpo_path_, gpt_ini, &found);
  hr = RaiseVersion(target_gpo, gpt_ini, version);
  if (FAILED(replaced)) return replaced;
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CPolicyNode::OnMerge(bool&, com::IUnknown*) {
  char16_t path[260] = {};
  char16_t name[260] = {};
  gp::GpoBrowseInfo info;
  info.size = gp::kGpoBrowseInfoSize;
  info.ds_path = path;
  info.ds_path_size = 260;
  info.name = name;
  info.name_size = 260;
  if (gp::BrowseForGPO(&info) != S_OK) return S_OK;
  // The merge engine takes the chosen GPO (info.ds_path) as source and this one as target once
  // it is built; until then the command says it is not there.
  ShowNotAvailable(u"Merge");
  return S_OK;
}

HRESULT CPolicyNode::OnImport(bool&, com::IUnknown*) {
  if (backup_folder_.empty()) {
    std::optional<std::string> chosen = AskBackupFolder();
    if (!chosen) return S_OK;
    backup_folder_ = std::move(*chosen);
  }
  // The Backup/Restore dialog in import mode comes with the backup subsystem.
  ShowNotAvailable(u"Import");
  return S_OK;
}

HRESULT CPolicyNode::OnDelete(bool&, com::IUnknown* owner) {
  CGPODeleteDlg dialog;
  dialog.set_display_name(Utf16ToUtf8(display_name_));
  if (dialog.DoModal(ui::ActiveWindow()) != ui::kIdOk) return S_OK;
  com::ComPtr<IConsoleNameSpace2> name_space;
  const HRESULT hr = ConsoleOfOwner(owner, &name_space);
  if (FAILED(hr)) return hr;
  return dialog.choice() == CGPODeleteDlg::kDeleteGpo ? DeleteGpo(owner) : RemoveThisLink(name_space.Get());
}

HRESULT CPolicyNode::RemoveThisLink(IConsoleNameSpace* name_space) {
  if (FAILED(RemoveLink(gpo_path_, container_path_))) {
    TellDeleteFailure(kCannotRemoveLink);
    return S_OK;
  }
  // The node itself stays with its parent; the console no longer shows it.
  return scope_handle() ? name_space->DeleteItem(scope_handle(), true) : S_OK;
}

HRESULT CPolicyNode::DeleteGpo(com::IUnknown* owner) {
  const std::string name = Utf16ToUtf8(display_name_);
  const std::string question = "Are you sure you wish to permanently delete \"" + name + "\"?";
  if (ui::MessageBox(ui::ActiveWindow(), question, kDeleteCaption, ui::mb::kYesNo | ui::mb::kIconWarning) !=
      ui::kIdYes)
    return S_OK;

  AdsObject gpo;
  HRESULT hr = AdsBind(gpo_path_, &gpo);
  if (FAILED(hr)) return hr;
  // Every link goes first: a GPO is deleted only when no container still names it.
  std::vector<std::string> containers;
  bool unlinked = SUCCEEDED(FindLinkingContainers(gpo, Narrow(controller_name_), &containers)) && !containers.empty();
  for (const std::string& container : containers) {
    if (FAILED(RemoveLink(gpo_path_, container))) unlinked = false;
  }
  if (!unlinked) {
    TellDeleteFailure(kCannotDeletePolicy);
    return S_OK;
  }

  com::ComPtr<gp::IGroupPolicyObject> group_policy = NewGroupPolicyObject();
  if (!group_policy) return REGDB_E_CLASSNOTREG;
  hr = group_policy->OpenDSGPO(Wide(gpo_path_), gp::open_flags::kLoadRegistry);
  if (FAILED(hr)) return hr;
  if (FAILED(group_policy->Delete())) {
    TellDeleteFailure(kCannotDeletePolicy);
    return S_OK;
  }
  // Every container that linked the GPO may be shown anywhere in the tree.
  return RebuildTreeOfOwner(owner);
}
