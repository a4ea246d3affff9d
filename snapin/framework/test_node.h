#pragma once
// A node class for the framework's tests: the root's menu and node type, and one command.
#include <array>
#include <span>

#include "resources/resource.h"
#include "snapin/framework/snapin_item_impl.h"

class TestNode : public CSnapInItemImpl<TestNode> {
 public:
  static constexpr std::uint32_t kMenuId = IDR_MENU_ROOT;
  static constexpr plat::Guid kNodeType = NODETYPE_VEVuzadNode;
  static constexpr const char16_t* kClipboardName = u"TEST";
  static std::span<const SnapInCommand<TestNode>> CommandMap() { return kCommands; }

  explicit TestNode(std::u16string name = u"Test") : CSnapInItemImpl(3, 4, 5) {
    display_name_ = std::move(name);
    result_item_.nIndex = 6;
  }

  int commands_run = 0;
  bool last_handled = false;
  plat::com::IUnknown* last_owner = nullptr;

 private:
  HRESULT OnConnect(bool& handled, plat::com::IUnknown* owner) {
    ++commands_run;
    last_handled = handled;
    last_owner = owner;
    return E_ABORT;  // seen by the test as the handler's own status
  }
  static constexpr std::array<SnapInCommand<TestNode>, 1> kCommands{{{ID_CONNECT_TO_DOMAIN, &TestNode::OnConnect}}};
};
