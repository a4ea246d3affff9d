/*
 * Builds and keeps the nodes shown below a container node, the domain or an OU. Expand lists the
 * container's GPO links through the catalog, then its child OUs, inserting a scope item for each
 * under the given console item. Rebuild deletes those console items and expands again. Every
 * expansion first retires the current nodes, so nodes the console may still name stay alive until
 * the next one. New and Link Group Policy write to the directory and, only after an expansion,
 * insert the new link node directly. The free functions answer console events and property pages
 * identically for both node kinds.
 */
#include "nodes/domain_ou_children.h"

#include "directory/ads_access.h"
#include "directory/gpo_catalog.h"
#include "directory/gpo_store.h"
#include "directory/link_list.h"
#include "nodes/add_policy_dlg.h"
#include "nodes/container_pages.h"
#include "nodes/new_policy_dlg.h"
#include "nodes/ou_node.h"
#include "nodes/policy_node.h"
#include "platform/base/text.h"
#include "platform/ui/dialog_items.h"
#include "snapin/framework/node_events.h"
#include "snapin/framework/snapin_owner.h"

using namespace plat;
using namespace plat::mmc;

namespace {

constexpr const char* kOuClass = "organizationalUnit";

}  // namespace

CContainerChildren::CContainerChildren(std::string container_path, CGpoCatalog& catalog)
    : container_path_(std::move(container_path)), catalog_(catalog) {}

CContainerChildren::~CContainerChildren() = default;

// Moving in frees whatever the earlier rebuild retired. The clear() calls make the moved-from
// vectors definitely empty before new nodes are pushed.
void CContainerChildren::Retire() {
  retired_links_ = std::move(links_);
  retired_ous_ = std::move(ous_);
  links_.clear();
  ous_.clear();
}

// The counter is shared with the catalog entry, so it lives while either holds it.
CPolicyNode& CContainerChildren::AddLinkNode(std::string gpo_path, std::shared_ptr<std::int32_t> counter) {
  auto node = std::make_unique<CPolicyNode>(std::move(gpo_path));
  node->set_container_path(container_path_);
  node->set_controller_name(Wide(catalog_.controller()));
  node->set_usage_counter(std::move(counter));
  links_.push_back(std::move(node));
  return *links_.back();
}

HRESULT CContainerChildren::Expand(IConsoleNameSpace* name_space, HScopeItem item) {
  if (!name_space) return E_POINTER;
  // Retiring first makes a repeated expansion replace the nodes instead of adding duplicates.
  Retire();
  // This is set even when nothing can be read, so ShowNewLink inserts from now on.
  expanded_ = true;

  // Links first, as ListLinksForTree orders them; a container that cannot be read shows none.
  std::vector<LinkedGpo> linked;
  // The status is ignored; a failed read leaves `linked` empty and no link node is made.
  ListLinksForTree(container_path_, catalog_, &linked);
  for (LinkedGpo& link : linked) AddLinkNode(std::move(link.path), std::move(link.counter)).InsertScopeItem(name_space, item);

  // Then the child OUs. Only OUs are asked for, and the class is checked again, so containers
  // of other classes never show.
  AdsObject container;
  std::unique_ptr<ads::ChildEnumerator> children;
  // A bind or enumeration failure still returns S_OK, keeping the link nodes already inserted.
  if (FAILED(AdsBind(container_path_, &container)) ||
      FAILED(container->Enumerate(&children, {Wide(kOuClass)})))
    return S_OK;
  AdsObject child;
  while (children->Next(&child) == S_OK) {
    // The class is compared without regard to case.
    if (!EqualsNoCase(AdsClassOf(child), kOuClass)) continue;
    ous_.push_back(std::make_unique<COUNode>(child, catalog_));
    ous_.back()->InsertScopeItem(name_space, item);
  }
  return S_OK;
}

HRESULT CContainerChildren::Rebuild(IConsoleNameSpace* name_space, HScopeItem item) {
  if (!name_space) return E_POINTER;
  // false deletes only the item's children, keeping the item itself. A failure returns before
  // anything is retired.
  const HRESULT hr = name_space->DeleteItem(item, false);
  if (FAILED(hr)) return hr;
  return Expand(name_space, item);
}

void CContainerChildren::ShowNewLink(com::IUnknown* owner, HScopeItem item, const std::string& gpo_path,
                                     std::uint32_t position) {
  // Before an expansion or without a handle, nothing is inserted; the directory already holds the
  // link.
  if (!expanded_ || !item) return;
  com::ComPtr<IConsoleNameSpace> name_space;
  if (FAILED(ConsoleOfOwner(owner, &name_space))) return;
  AddLinkNode(gpo_path, catalog_.Lookup(gpo_path)).InsertScopeItem(name_space.Get(), item, position);
}

HRESULT CContainerChildren::NewGroupPolicy(com::IUnknown* owner, HScopeItem item) {
  CNewPolicyDlg dialog;
  // Cancel returns S_OK with nothing created.
  if (dialog.DoModal(ui::ActiveWindow()) != ui::kIdOk) return S_OK;
  std::string gpo_path;
  // A failed creation is returned for the console to report; a GPO created but not linked
  // stays in the catalog and is not shown under this container.
  const HRESULT hr = CreateGPO(catalog_, container_path_, dialog.name(), &gpo_path);
  if (FAILED(hr)) return hr;
  ShowNewLink(owner, item, gpo_path, SDI_FIRST);
  return S_OK;
}

HRESULT CContainerChildren::LinkGroupPolicy(com::IUnknown* owner, HScopeItem item) {
  std::vector<std::string> paths;
  catalog_.CopyPaths(&paths);
  CAddPolicyDlg dialog(std::move(paths));
  // An empty chosen path is treated like Cancel.
  if (dialog.DoModal(ui::ActiveWindow()) != ui::kIdOk || dialog.chosen_path().empty()) return S_OK;
  const std::string chosen = dialog.chosen_path();

  // Already linked, through the catalog's path or through the GPO's cn: nothing to do.
  std::vector<LinkedGpo> current;
  ListLinksForTree(container_path_, catalog_, &current);
  // This only catches the exact path the catalog lists; other path forms are caught by the cn test
  // below.
  for (const LinkedGpo& link : current)
    if (link.path == chosen) return S_OK;
  AdsObject container;
  HRESULT hr = AdsBind(container_path_, &container);
  if (FAILED(hr)) return hr;
  // A GPO that cannot be read is not linked: the link could never be shown.
  AdsObject gpo;
  std::string cn;
  hr = AdsBind(chosen, &gpo);
  if (SUCCEEDED(hr)) hr = AdsGetString(gpo, "cn", &cn);
  if (FAILED(hr)) return hr;
  std::string text;
  // The GPO's cn is searched in the gPLink text, with case ignored. A container whose gPLink
  // cannot be read skips this test and links.
  if (SUCCEEDED(AdsGetString(container, "gPLink", &text)) && ToUpper(text).find(ToUpper(cn)) != std::string::npos)
    return S_OK;

  // The link names the GPO without the server, as links are kept.
  const std::size_t at = FindNoCase(chosen, "CN=");
  if (at == std::string::npos) return E_INVALIDARG;
  hr = AppendLink(container_path_, "LDAP://" + chosen.substr(at));
  if (FAILED(hr)) return hr;
  // The console is updated only after the directory write succeeded.
  ShowNewLink(owner, item, chosen, SDI_PARENT);
  return S_OK;
}

HRESULT NotifyContainerNode(CSnapInItem& node, CContainerChildren& children, NotifyType event, LParam arg,
                            LParam param, IComponentData* componentData, IComponent* component) {
  com::ComPtr<IConsole> console;
  // The status is ignored. Events that need the console get a null pointer, and MMCN_EXPAND checks
  // for it.
  ConsoleForNotify(componentData, component, &console);
  switch (event) {
    case MMCN_ADD_IMAGES: return OnAddImages(arg);
    case MMCN_SHOW: return OnShow(console.Get());
    case MMCN_SELECT: return OnSelect(console.Get(), false);
    case MMCN_DBLCLICK: return S_FALSE;
    case MMCN_EXPAND: {
      // A zero arg is a collapse, which needs no work.
      if (!arg) return S_OK;
      const HScopeItem item = static_cast<HScopeItem>(param);
      // The handle is recorded before listing, so later commands and RebuildAfterRestore can reach
      // this item even when the namespace query fails.
      node.set_scope_handle(item);
      com::ComPtr<IConsoleNameSpace> name_space;
      if (!console || FAILED(console.As(&name_space)) || !name_space) return E_FAIL;
      return children.Expand(name_space.Get(), item);
    }
    default: return E_NOTIMPL;
  }
}

HRESULT ContainerQueryPagesFor(DataObjectType type) {
  // Only scope and result data objects get pages; the snap-in manager and uninitialized objects
  // get none.
  return type == CCT_SCOPE || type == CCT_RESULT ? S_OK : S_FALSE;
}

HRESULT ContainerPropertyPages(IPropertySheetCallback* provider, std::intptr_t notify_handle,
                               const std::string& container_path, DataObjectType type) {
  if (!provider) return E_POINTER;
  // This check must agree with ContainerQueryPagesFor, so a sheet is only built for types that
  // query accepted.
  if (type != CCT_SCOPE && type != CCT_RESULT) return E_UNEXPECTED;
  return AddContainerPages(provider, notify_handle, container_path);
}
