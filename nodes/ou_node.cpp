/*
 * Gives an OU a scope node whose children, commands and property pages are all delegated.
 * CContainerChildren holds the path and the catalog and performs expansion and both commands. The
 * shared container helpers answer notifications and build the pages. Both public constructors end
 * in the private one, which takes a path and a name.
 */
#include "nodes/ou_node.h"

#include "directory/gpo_catalog.h"
#include "nodes/policy_node.h"

using namespace plat;
using namespace plat::mmc;

const std::array<SnapInCommand<COUNode>, 2> COUNode::kCommands{{
    {ID_NEW_GROUP_POLICY, &COUNode::OnNewGroupPolicy},
    {ID_LINK_GROUP_POLICY, &COUNode::OnLinkGroupPolicy},
}};

namespace {

// The OU's name attribute; empty when it cannot be read.
std::u16string NameOf(const AdsObject& ou) {
  // A null object and a failed read both give an empty name, which then becomes the node's display
  // name.
  std::string name;
  if (!ou || FAILED(AdsGetString(ou, "name", &name))) return {};
  return Wide(name);
}

AdsObject Bound(const std::string& path) {
  AdsObject ou;
  // A failed bind returns a null object, so NameOf gives an empty name instead of reading an
  // object that did not bind.
  if (FAILED(AdsBind(path, &ou))) ou.reset();
  return ou;
}

}  // namespace

COUNode::COUNode(std::string ads_path, std::u16string name, CGpoCatalog& catalog)
    : CSnapInItemImpl(IMAGE_OU, IMAGE_OU_OPEN, IMAGE_OU), children_(std::move(ads_path), catalog) {
  display_name_ = std::move(name);
}

COUNode::COUNode(std::string ads_path, CGpoCatalog& catalog)
    : COUNode(ads_path, NameOf(Bound(ads_path)), catalog) {}

COUNode::COUNode(const AdsObject& ou, CGpoCatalog& catalog) : COUNode(AdsPathOf(ou), NameOf(ou), catalog) {}

COUNode::~COUNode() = default;

HRESULT COUNode::Notify(NotifyType event, LParam arg, LParam param, IComponentData* componentData,
                        IComponent* component, DataObjectType) {
  return NotifyContainerNode(*this, children_, event, arg, param, componentData, component);
}

HRESULT COUNode::QueryPagesFor(DataObjectType type) { return ContainerQueryPagesFor(type); }

HRESULT COUNode::CreatePropertyPages(IPropertySheetCallback* provider, std::intptr_t notifyHandle, com::IUnknown*,
                                     DataObjectType type) {
  return ContainerPropertyPages(provider, notifyHandle, ads_path(), type);
}

HRESULT COUNode::OnNewGroupPolicy(bool&, com::IUnknown* owner) {
  return children_.NewGroupPolicy(owner, scope_handle());
}

HRESULT COUNode::OnLinkGroupPolicy(bool&, com::IUnknown* owner) {
  return children_.LinkGroupPolicy(owner, scope_handle());
}
