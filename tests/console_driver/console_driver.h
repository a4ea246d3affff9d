#pragma once
// Drives the console host as a user would, on the automation display in the test's own
// process: add a snap-in through the Add/Remove Snap-in dialog, expand and select nodes by
// their path of display names ("Sample Root [x]/Folder A"), read the result pane, choose
// context-menu and Action-menu items by their text, open properties, drag one node onto
// another, refresh, save and reopen console files.
//
// Modal windows the console opens on the way (menus, the Add/Remove dialog, file dialogs) are
// answered by the driver; windows a snap-in opens (wizards, property sheets, its message
// boxes) are answered by the handler the caller passes or registers on the Automation.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/ui/automation.h"

namespace mconsole::testing {

using plat::ui::automation::Automation;
using plat::ui::automation::ControlDriver;
using plat::ui::automation::WindowDriver;
using SheetHandler = std::function<void(WindowDriver&)>;

class ConsoleDriver {
 public:
  // Starts a console (with 'file' opened when given) on the automation display 'ui'.
  explicit ConsoleDriver(Automation& ui, const std::filesystem::path& file = {});
  ~ConsoleDriver();

  Console& console() { return *console_; }
  Automation& ui() { return ui_; }
  WindowDriver Main() const;
  ControlDriver Tree() const;
  ControlDriver List() const;
  ControlDriver Web() const;

  // Runs a module's registration entry point (as the registration tool does).
  static HRESULT Register(const std::filesystem::path& module);

  // --- The document ---
  // Adds the snap-in listed under 'name'; 'wizard' answers its snap-in-manager wizard.
  bool AddSnapin(const std::string& name, const SheetHandler& wizard = {});
  // The texts of the Add/Remove dialog's available snap-ins and the selected one's description.
  std::vector<std::vector<std::string>> AvailableSnapins(std::string* description_of_first = nullptr);
  bool RemoveSnapin(const std::string& name);
  // File > Save As with this file; 'ask_overwrite' is not asked (the file is replaced).
  bool SaveAs(const std::filesystem::path& file);
  bool Save();
  // File > Open; a question whether to save the current console is answered 'save_answer'.
  bool Open(const std::filesystem::path& file, int save_answer = plat::ui::kIdNo);
  // The close box; the save question (if asked) answered with 'save_answer'.
  bool Close(int save_answer = plat::ui::kIdNo);

  // --- The scope tree ---
  std::vector<std::string> TreePaths() const;
  bool Expand(const std::string& path);
  bool Select(const std::string& path);
  bool DoubleClick(const std::string& path);
  std::string Selected() const;

  // --- The result pane ---
  std::vector<std::string> Columns() const;
  std::vector<std::vector<std::string>> ResultRows() const;
  bool ResultIsWeb() const;
  std::string ResultHtml() const;
  std::string Description() const;
  std::string Status() const;
  bool DoubleClickRow(int row);
  bool ClickColumn(int column);
  // Follows the link whose text (between <a ...> and </a>, markup removed) contains 'text'.
  bool FollowLinkText(const std::string& text);

  // --- Menus ---
  // The texts of the context menu of a node (nested items as "All Tasks/Fail"), access keys
  // removed; grayed items end in " (grayed)", checked ones in " (checked)".
  std::vector<std::string> ContextMenu(const std::string& path);
  // Opens a node's context menu and chooses the item with this text (access keys ignored).
  bool ContextCommand(const std::string& path, const std::string& text);
  bool ResultContextCommand(int row, const std::string& text);
  // Chooses an item of the menu bar's Action menu.
  bool ActionCommand(const std::string& text);
  std::vector<std::string> ActionMenu() const;

  // --- Verbs and toolbar ---
  bool Properties(const std::string& path, const SheetHandler& sheet);
  bool Refresh(const std::string& path);
  // Drags one node onto another in the tree; true when the tree took the gesture (what the
  // console made of it shows in the snap-in's calls, the status bar and its messages).
  bool Drag(const std::string& from, const std::string& to);
  std::vector<std::string> ToolbarButtons() const;
  bool ClickToolbarButton(const std::string& text);

 private:
  bool ChooseInPopup(const std::string& text);

  Automation& ui_;
  std::unique_ptr<Console> console_;
};

// Menu item texts without access-key marks.
std::string PlainText(const std::string& text);

}  // namespace mconsole::testing
