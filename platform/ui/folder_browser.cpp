/*
 * Runs a modal dialog whose tree shows the folders below a root and lets the user pick one. Each
 * tree item's data is an index into entries_, which only grows, so an index stays valid while the
 * dialog lives. List reads a folder's contents the first time it is opened and marks the folder
 * listed. Selecting an item enables OK only for a folder. OK stores that folder's path in 'chosen'
 * before ending the dialog, and BrowseForFolder returns it only when the dialog ended with OK.
 */
#include "platform/ui/folder_browser.h"

#include <algorithm>
#include <vector>

#include "platform/base/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/template_builder.h"
#include "platform/ui/tree_view_control.h"

namespace plat::ui {

namespace {

namespace st = res::style;
namespace fs = std::filesystem;

res::DialogTemplate BrowserTemplate(const std::string& title) {
  res::DialogTemplate t = ModalFrame("Browse for Folder", 227, 218);
  // OK starts disabled; OnSelected enables it once a folder is selected.
  t.controls = {
      Place(kBrowseTitleId, res::control_class::kStatic, title, st::kSsLeft, 7, 7, 213, 20),
      Place(kBrowseTreeId, res::control_class::kTreeView, "",
           st::kTabStop | st::kBorder | st::kTvsHasButtons | st::kTvsHasLines |
               st::kTvsLinesAtRoot | st::kTvsShowSelAlways,
           7, 30, 213, 160),
      Place(kIdOk, res::control_class::kButton, "OK",
           st::kTabStop | st::kBsDefPushButton | st::kDisabled, 116, 197, 50, 14),
      Place(kIdCancel, res::control_class::kButton, "Cancel", st::kTabStop, 170, 197, 50, 14),
  };
  return t;
}

class FolderBrowserDialog : public Dialog {
 public:
  explicit FolderBrowserDialog(const FolderBrowserOptions& options)
      : Dialog(BrowserTemplate(options.title)), options_(options) {
    OnInitDialog(&FolderBrowserDialog::OnInit);
    OnNotify(kBrowseTreeId, notify::kTreeItemExpanding, &FolderBrowserDialog::OnExpanding);
    OnNotify(kBrowseTreeId, notify::kTreeSelChanged, &FolderBrowserDialog::OnSelected);
    OnClicked(kIdOk, &FolderBrowserDialog::OnOk);
  }

  std::optional<fs::path> chosen;

 private:
  struct Entry {
    fs::path path;
    bool folder;
    bool listed;  // its children are in the tree
  };

  // The root "/" has an empty file name, so its full path becomes the label. The root is listed
  // before it is expanded, so its children are there when the dialog first shows.
  void OnInit() {
    TreeViewControl* tree = TreeView(kBrowseTreeId);
    std::string name = options_.root.filename().string();
    if (name.empty()) name = options_.root.string();
    const TreeItem root = Add(*tree, kTreeRoot, options_.root, name, true);
    List(*tree, root);
    tree->Expand(root, ExpandAction::kExpand);
  }

  TreeItem Add(TreeViewControl& tree, TreeItem parent, const fs::path& path,
               const std::string& name, bool folder) {
    entries_.push_back(Entry{path, folder, false});
    const TreeItem item = tree.InsertItem(parent, kTreeLast, name, folder ? 0 : 1, folder ? 1 : 1,
                                          static_cast<std::intptr_t>(entries_.size() - 1));
    // Folders get the children hint, so they show an expand button before they are read; List
    // corrects the hint once a folder is read.
    if (folder) tree.SetChildrenHint(item, true);
    return item;
  }

  // Fills in a folder's entries the first time it is opened; unreadable ones are left out.
  void List(TreeViewControl& tree, TreeItem item) {
    const auto index = static_cast<std::size_t>(tree.ItemData(item));
    if (index >= entries_.size() || entries_[index].listed) return;
    // Marked before reading, so a folder that fails to read is not tried again on the next expand.
    entries_[index].listed = true;
    struct Found {
      std::string name;
      fs::path path;
      bool folder;
    };
    std::vector<Found> found;
    std::error_code ec;
    // The error_code forms do not throw. A missing or unreadable folder, or an error part way
    // through, ends the listing with what was found so far.
    for (fs::directory_iterator it(entries_[index].path, ec), end; !ec && it != end;
         it.increment(ec)) {
      std::error_code type_ec;
      const bool folder = it->is_directory(type_ec);
      // An entry whose type cannot be read is left out.
      if (type_ec) continue;
      if (!folder && !(options_.flags & browse_flags::kIncludeFiles)) continue;
      found.push_back(Found{it->path().filename().string(), it->path(), folder});
    }
    // Folders come first, then names in order ignoring case, so "archive" comes before "Backups".
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
      if (a.folder != b.folder) return a.folder;
      return CompareNoCase(a.name, b.name) < 0;
    });
    for (const Found& f : found) Add(tree, item, f.path, f.name, f.folder);
    // A folder with nothing listed loses its expand button.
    tree.SetChildrenHint(item, !found.empty());
  }

  void OnExpanding(const NotifyInfo& info) {
    if (TreeViewControl* tree = TreeView(kBrowseTreeId)) List(*tree, info.tree_item);
  }

  const Entry* Selected() const {
    const TreeViewControl* tree = TreeView(kBrowseTreeId);
    // A selection of 0 means nothing is selected.
    if (!tree || tree->selection() == 0) return nullptr;
    const auto index = static_cast<std::size_t>(tree->ItemData(tree->selection()));
    return index < entries_.size() ? &entries_[index] : nullptr;
  }

  void OnSelected() {
    const Entry* e = Selected();
    // Files are shown for orientation only.
    EnableItem(kIdOk, e && e->folder);
  }

  void OnOk() {
    const Entry* e = Selected();
    // Checked again here, so OK never ends the dialog on a file or with nothing selected.
    if (!e || !e->folder) return;
    chosen = e->path;
    EndDialog(kIdOk);
  }

  FolderBrowserOptions options_;
  std::vector<Entry> entries_;
};

}  // namespace

std::optional<fs::path> BrowseForFolder(Hwnd owner, const FolderBrowserOptions& options) {
  FolderBrowserDialog dlg(options);
  // Cancel, close or any other result gives nullopt.
  if (dlg.DoModal(owner) != kIdOk) return std::nullopt;
  return dlg.chosen;
}

}  // namespace plat::ui
