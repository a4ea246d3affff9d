#pragma once
// One account of a GPO's security filter, a result item below the Filters node: the account's
// name, and its state (user, group, computer, delegated user or group) as its image.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"

class CUserNode : public CSnapInItemImpl<CUserNode> {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_USER;
  static constexpr plat::Guid kNodeType = NODETYPE_UserNode;
  static constexpr const char16_t* kClipboardName = u"Policy";
  static std::span<const SnapInCommand<CUserNode>> CommandMap() { return {}; }

  CUserNode(std::u16string name, int state);

  // Says yes for scope and result items but adds no page of its own.
  HRESULT QueryPagesFor(plat::mmc::DataObjectType type) override;
  HRESULT CreatePropertyPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notifyHandle,
                              plat::com::IUnknown* owner, plat::mmc::DataObjectType type) override;

  int state() const { return state_; }

 private:
  int state_;
};
