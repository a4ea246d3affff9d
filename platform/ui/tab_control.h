#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace plat::ui {

// The tab control: a row of tabs, one chosen. The parent may refuse a change of tab.
class TabControl : public Window {
 public:
  static constexpr const char* kClassName = "SysTabControl32";
  TabControl();

  int AddTab(std::string_view title);
  bool SetTabTitle(int index, std::string_view title);
  const std::vector<std::string>& tabs() const { return tabs_; }
  int selection() const { return selection_; }
  bool SetSelection(int index);  // as a program does: no notification

  bool HandleInput(const InputEvent& event) override;

 private:
  std::vector<std::string> tabs_;
  int selection_ = kNoItem;
};

}  // namespace plat::ui
