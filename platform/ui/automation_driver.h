#pragma once
// Reading and driving windows as a user would, for tests. Reads return what the display shows
// (a password field reads as asterisks); actions go through the window system's input checks,
// so an action on a hidden or disabled control, or on a window behind a modal one, is refused
// and returns false.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/window_system.h"

namespace plat::ui::automation {

class ControlDriver {
 public:
  explicit ControlDriver(Hwnd control = kNoWindow) : hwnd_(control) {}

  Hwnd hwnd() const { return hwnd_; }
  bool exists() const { return window() != nullptr; }
  WindowKind kind() const;
  std::uint32_t id() const;
  std::uint32_t style() const;

  // State.
  std::string Text() const;
  bool Enabled() const;
  bool Visible() const;
  int Checked() const;
  // List box, combo box and tab texts; list view item texts (column 0).
  std::vector<std::string> Items() const;
  // Selected indices (list box, combo box, list view, tab).
  std::vector<int> Selection() const;
  std::intptr_t ItemData(int index) const;
  std::vector<ListViewColumn> Columns() const;
  // List view rows: every column's text, as many cells as columns (at least one).
  std::vector<std::vector<std::string>> Rows() const;
  std::vector<int> ItemImages() const;
  // Tree view: every item as its path of texts joined with '/', depth first.
  std::vector<std::string> TreePaths() const;
  TreeItem FindTreeItem(const std::string& path) const;
  TreeItem TreeSelection() const;
  bool TreeExpanded(const std::string& path) const;

  // The control object itself, for anything else (nullptr when gone or of another kind).
  template <class C>
  const C* As() const {
    return WindowSystem::Get().FindAs<C>(hwnd_);
  }

  // User actions.
  bool Click();
  bool Type(const std::string& text);
  // Clicks a check box or radio button when its state differs; true when it ends as asked.
  bool Check(bool checked = true);
  bool Select(int index);
  bool Select(const std::vector<int>& indices);
  // Selects the item with exactly this text (list box, combo, list view, tab).
  bool SelectText(const std::string& text);
  bool ClickItem(int index);
  bool DoubleClickItem(int index);
  bool RightClickItem(int index);
  bool ClickColumn(int column);
  bool SelectTreeItem(const std::string& path);
  bool DoubleClickTreeItem(const std::string& path);
  bool ExpandTreeItem(const std::string& path, bool expand = true);
  // Drags the tree item at 'from' onto the one at 'to' (one drop, as the display reports it).
  bool DragTreeItem(const std::string& from, const std::string& to);
  bool FollowLink(const std::string& address);

 private:
  Window* window() const { return WindowSystem::Get().Find(hwnd_); }
  bool Deliver(InputEvent event) const;

  Hwnd hwnd_;
};

class WindowDriver {
 public:
  explicit WindowDriver(Hwnd window = kNoWindow) : hwnd_(window) {}

  Hwnd hwnd() const { return hwnd_; }
  bool exists() const { return WindowSystem::Get().Find(hwnd_) != nullptr; }
  std::string Title() const;
  WindowKind kind() const;
  std::uint32_t template_id() const;
  bool Enabled() const;
  bool Visible() const;
  // Message boxes.
  std::string MessageText() const;
  MessageIcon Icon() const;
  std::vector<int> Buttons() const;
  // The menu bar (or a popup menu's items).
  const res::Menu* Menu() const;

  // A control by id: the window's own first, then those of its visible pages, then of the
  // other pages. An empty driver when there is none.
  ControlDriver Control(std::uint32_t id) const;
  // The first control (same search order) whose text is exactly 'text'.
  ControlDriver ControlByText(const std::string& text) const;

  // Property sheets.
  int ActivePage() const;
  std::vector<std::string> PageTitles() const;
  bool SelectPage(int index);
  // The visible page as a window of its own.
  WindowDriver Page() const;

  // User actions on controls by id.
  bool Click(std::uint32_t id) { return Control(id).Click(); }
  bool Type(std::uint32_t id, const std::string& text) { return Control(id).Type(text); }
  bool Check(std::uint32_t id, bool checked = true) { return Control(id).Check(checked); }
  bool Select(std::uint32_t id, int index) { return Control(id).Select(index); }
  bool SelectText(std::uint32_t id, const std::string& text) { return Control(id).SelectText(text); }
  bool DoubleClickItem(std::uint32_t id, int index) { return Control(id).DoubleClickItem(index); }
  // Window actions.
  bool ChooseMenu(std::uint32_t command);
  bool Close();
  bool PressKey(std::uint32_t key);
  // Presses a message box's (or any window's) button by id.
  bool Answer(int button) { return Click(static_cast<std::uint32_t>(button)); }

 private:
  Hwnd hwnd_;
};

}  // namespace plat::ui::automation
