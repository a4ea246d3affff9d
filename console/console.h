#pragma once
// The console host: a main window with the scope tree and the result pane, the snap-ins of
// the console document, their scope and result items, menus, verbs, property sheets,
// taskpads, web views and console files. The COM objects handed to snap-ins (console_api.h,
// result_pane.h, ...) call back into this class.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/console_link.h"
#include "console/image_list_object.h"
#include "console/main_window.h"
#include "console/menu_collector.h"
#include "console/snapin_site.h"
#include "console/taskpad_page.h"
#include "platform/mmc/snapin_interfaces.h"

namespace mconsole {

class ResultPane;
class ImageListObject;
class ConsoleVerbs;
class Controlbar;

// A scope item as the console keeps it; the tree view item of the same handle shows it.
struct ScopeEntry {
  int snapin = 0;  // SnapinSite::id
  plat::mmc::MmcCookie cookie = 0;
  bool text_callback = false;
  std::string text;  // the fixed text when not called back
  int image = 0, open_image = 0;
  bool expand_sent = false;  // MMCN_EXPAND was sent (children inserted)
};

// The texts the console shows, in one place.
inline constexpr const char* kConsoleCaption = "Console";
inline constexpr const char* kUntitledConsole = "Console1";

class Console {
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Creates and shows the main window; opens 'file' when given (false when it cannot be
  // opened; the empty console is then shown).
  bool Start(const std::optional<std::filesystem::path>& file = std::nullopt);
  // Runs input until the main window is closed; returns the process's exit code.
  int Run();
  bool running() const { return main_.hwnd() != plat::ui::kNoWindow; }
  MainWindow& window() { return main_; }

  // --- The document ---
  // Creates a registered snap-in and adds its static node. 'stream' restores its persisted
  // state (a console file); without it a new snap-in shows its snap-in-manager wizard, and
  // cancelling the wizard leaves it out. Failures are shown to the user and returned.
  HRESULT AddSnapin(const plat::Guid& clsid, const std::vector<std::uint8_t>* stream = nullptr);
  bool RemoveSnapin(int snapin_id);
  const std::vector<std::unique_ptr<SnapinSite>>& snapins() const { return snapins_; }
  SnapinSite* FindSnapin(int snapin_id) const;
  // The console file shown in the title (empty for a new console).
  const std::filesystem::path& file() const { return file_; }
  // Whether the console or a snap-in changed since the console was last saved or opened.
  bool IsDirty();
  // Replaces the document with the file's (asking to save a dirty one first).
  bool OpenFile(const std::filesystem::path& file);
  bool SaveFile(const std::filesystem::path& file);
  // Asks whether to save a dirty console; false when the user cancelled.
  bool QuerySave();
  // Closes the console (asking to save first); false when the user cancelled.
  bool Close();

  // --- User actions (menus, the tree, the driver) ---
  void ShowAddRemoveDialog();
  void ChooseOpen();
  void ChooseSave();
  void ChooseSaveAs();
  void ShowPropertiesOf(plat::mmc::HScopeItem item);
  void RefreshItem(plat::mmc::HScopeItem item);
  void ShowContextMenu(plat::mmc::HScopeItem item);
  void ShowResultContextMenu(int row);
  // Drag and drop of a scope item onto another (the tree's drop gesture, or Copy and Paste):
  // query paste, then paste (and cut-or-move to the source when the target hands a data
  // object back). False when the target refused or a snap-in failed (the user is told).
  bool DropScopeItem(plat::mmc::HScopeItem source, plat::mmc::HScopeItem target);
  void ShowHelp();
  // A link followed in the result pane's web view: a task of the taskpad, a page of the same
  // module, or a web address (a new browser tab).
  void FollowLink(const std::string& address);

  // --- Services for the console objects of snap-ins ---
  HRESULT InsertScopeItem(SnapinSite& site, plat::mmc::ScopeDataItem* item);
  HRESULT DeleteScopeItem(SnapinSite& site, plat::mmc::HScopeItem item, bool delete_this);
  HRESULT SetScopeItem(SnapinSite& site, const plat::mmc::ScopeDataItem* item);
  HRESULT GetScopeItem(SnapinSite& site, plat::mmc::ScopeDataItem* item);
  HRESULT RelativeScopeItem(SnapinSite& site, plat::mmc::HScopeItem item, int relation,
                            plat::mmc::HScopeItem* found, plat::mmc::MmcCookie* cookie);
  HRESULT ExpandScopeItem(plat::mmc::HScopeItem item, bool expand);
  HRESULT SelectScopeItem(plat::mmc::HScopeItem item);
  HRESULT UpdateAllViews(SnapinSite& site, plat::mmc::IDataObject* object, plat::mmc::LParam data,
                         std::intptr_t hint);
  int ShowMessage(const std::u16string& text, const std::u16string& title, std::uint32_t style);
  void SetStatusText(const std::string& text);
  ResultPane* result_pane() const { return result_.Get(); }
  ConsoleVerbs* verbs() const { return verbs_.Get(); }
  ImageListObject* ScopeImagesFor(SnapinSite& site);
  Controlbar* controlbar() const { return controlbar_.Get(); }
  // The snap-in whose item the result pane shows (nullptr when none).
  SnapinSite* ResultOwner() const;

  // --- Reading the state (tests and the driver) ---
  const ScopeEntry* FindScopeEntry(plat::mmc::HScopeItem item) const;
  plat::mmc::HScopeItem selected_item() const { return selected_; }
  // Web addresses the console asked the display to open in a new browser tab, in order.
  const std::vector<std::string>& opened_links() const { return opened_links_; }

  // Tells a snap-in's failure to the user: what the console tried and the status' text.
  void ReportFailure(const SnapinSite* site, const std::string& what, HRESULT hr);

 private:
  friend class MainWindow;
  // Selection and the result pane (console_selection.cpp).
  void OnTreeSelection(plat::mmc::HScopeItem item);
  void LeaveSelection();
  void ShowResultOf(plat::mmc::HScopeItem item);
  void FillScopeRows(plat::mmc::HScopeItem item);
  void OnTreeExpanding(plat::mmc::HScopeItem item, bool expand);
  void OnTreeDoubleClick(plat::mmc::HScopeItem item);
  void OnResultDoubleClick(int row);
  void OnResultColumnClick(int column);
  void UpdateActionMenu();
  // Namespace helpers (console_scope.cpp).
  HRESULT SendExpand(plat::mmc::HScopeItem item);
  void RemoveScopeEntries(plat::mmc::HScopeItem item, bool including_item);
  std::string ScopeText(plat::mmc::HScopeItem item);
  void RefreshScopeText(plat::mmc::HScopeItem item);
  // Data objects and notifications (console_notify.cpp).
  // The snap-in's data object of a scope item; nullptr (with the reason in 'status') when it
  // gives none.
  plat::com::ComPtr<plat::mmc::IDataObject> ScopeDataObject(plat::mmc::HScopeItem item,
                                                            plat::mmc::DataObjectType type,
                                                            HRESULT* status = nullptr);
  plat::com::ComPtr<plat::mmc::IDataObject> ResultDataObject(int row);
  HRESULT NotifyComponent(SnapinSite& site, plat::mmc::IDataObject* object,
                          plat::mmc::NotifyType event, plat::mmc::LParam arg,
                          plat::mmc::LParam param);
  HRESULT NotifyData(SnapinSite& site, plat::mmc::IDataObject* object, plat::mmc::NotifyType event,
                     plat::mmc::LParam arg, plat::mmc::LParam param);
  void PropertyChanged(int snapin_id, bool scope, plat::mmc::LParam param);
  // Menus (console_menus.cpp).
  std::vector<MenuCommand> CollectMenu(SnapinSite& site, plat::mmc::IUnknown* extension,
                                       plat::mmc::IDataObject* object);
  void RunMenuCommand(const MenuCommand& command, SnapinSite& site,
                      plat::mmc::IUnknown* extension, plat::mmc::IDataObject* object);
  void OnConsoleCommand(std::uint32_t command);
  // Property sheets (console_sheets.cpp).
  bool ShowProperties(SnapinSite& site, plat::mmc::IUnknown* extension,
                      plat::mmc::IDataObject* object, plat::mmc::MmcCookie cookie, bool scope,
                      const std::string& title);
  HRESULT RunSnapinManagerWizard(SnapinSite& site);
  // Taskpads and web views (console_views.cpp).
  void ShowWebView(SnapinSite& site, plat::mmc::HScopeItem item, const std::string& view);
  void RunTask(const std::string& address);
  // Asks the display for a new browser tab with this web address; says in the status bar
  // whether it could.
  void OpenInBrowser(const std::string& address);
  // The document (console_document.cpp).
  void ClearDocument();
  void UpdateTitle();
  bool WriteFile(const std::filesystem::path& file);
  void DestroySnapin(SnapinSite& site);

  // The menu of the item last selected or right-clicked: what its commands act on.
  struct ActiveMenu {
    int snapin = 0;
    bool scope = true;
    plat::mmc::HScopeItem item = 0;  // scope items
    int row = -1;                    // result rows
    plat::com::ComPtr<plat::mmc::IDataObject> object;
    plat::com::ComPtr<plat::com::IUnknown> extension;  // IExtendContextMenu/PropertySheet side
    std::vector<MenuCommand> commands;
  };
  // Collects the snap-in's items and the enabled verbs for the menu of an item.
  void PrepareMenu(ActiveMenu menu);
  plat::res::MenuItem MenuPopup(bool for_context);
  bool PasteAllowed(plat::mmc::HScopeItem target);
  void ShowActiveProperties();
  // Makes a result row the one the menus act on (the component hears it was selected).
  void PrepareResultMenu(int row);
  void UpdateToolbar();
  void OnToolbarButton(int index);
  void Reshow();

  ConsoleLinkPtr link_;
  MainWindow main_;
  std::shared_ptr<ImageStore> tree_images_;
  ActiveMenu menu_;
  std::vector<TaskpadTask> shown_tasks_;
  plat::com::ComPtr<plat::mmc::IDataObject> taskpad_object_;
  std::vector<std::unique_ptr<SnapinSite>> snapins_;
  int next_snapin_id_ = 1;
  std::map<plat::mmc::HScopeItem, ScopeEntry> scope_;
  std::map<int, plat::com::ComPtr<ImageListObject>> scope_images_;
  plat::com::ComPtr<ResultPane> result_;
  plat::com::ComPtr<ConsoleVerbs> verbs_;
  plat::com::ComPtr<Controlbar> controlbar_;
  plat::mmc::HScopeItem selected_ = 0;
  plat::mmc::HScopeItem shown_item_ = 0;  // whose result pane is shown (told when it goes)
  plat::mmc::HScopeItem copied_ = 0;  // the scope item picked up for a paste
  std::string taskpad_group_;         // of the taskpad shown
  std::vector<std::string> opened_links_;
  std::filesystem::path file_;
  bool changed_ = false;  // snap-ins added or removed since the last save
  bool closing_ = false;
};

}  // namespace mconsole
