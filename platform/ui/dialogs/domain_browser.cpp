/*
 * Shows the configured domains in a modal tree dialog and returns the one the user picks.
 * BrowseDomainTree loads the directory configuration, builds the trees with BuildDomainTree and
 * runs DomainBrowserDialog. That dialog fills its tree control on init, updates OK and the
 * flat-name label on each selection change, and records the choice on OK or double-click. Each
 * tree item carries an index into nodes_, whose pointers point into trees_, so trees_ must stay
 * unchanged while the dialog runs.
 */
#include "platform/ui/dialogs/domain_browser.h"

#include <new>
#include <vector>

#include "platform/ads/core/directory_config.h"
#include "platform/base/text.h"
#include "platform/ui/dialog.h"
#include "platform/ui/template_builder.h"
#include "platform/ui/dialogs/domain_browser_tree.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tree_view_control.h"

namespace plat::ui::dialogs {
namespace {

using namespace domain_browser_dialog;
namespace st = res::style;
namespace cc = res::control_class;

constexpr const char* kCaption = "Browse for Domain";

res::DialogTemplate BrowserTemplate() {
  // The frame is 227 by 200 dialog units. OK starts disabled, and only OnSelected enables it, once
  // a node is found.
  res::DialogTemplate t = ModalFrame(kCaption, 227, 200);
  t.controls = {
      Place(kPrompt, cc::kStatic, "Select a domain:", st::kSsLeft, 7, 7, 213, 8),
      Place(kTree, cc::kTreeView, "",
            st::kTabStop | st::kBorder | st::kTvsHasButtons | st::kTvsHasLines |
                st::kTvsLinesAtRoot | st::kTvsShowSelAlways,
            7, 18, 213, 146),
      Place(kFlatName, cc::kStatic, "", st::kSsLeft, 7, 168, 213, 8),
      Place(kIdOk, cc::kButton, "OK", st::kTabStop | st::kBsDefPushButton | st::kDisabled, 116, 179,
            50, 14),
      Place(kIdCancel, cc::kButton, "Cancel", st::kTabStop, 170, 179, 50, 14),
  };
  return t;
}

class DomainBrowserDialog : public Dialog {
 public:
  explicit DomainBrowserDialog(std::vector<DomainTreeNode> trees)
      : Dialog(BrowserTemplate(), kTemplateId), trees_(std::move(trees)) {
    OnInitDialog(&DomainBrowserDialog::OnInit);
    OnNotify(kTree, notify::kTreeSelChanged, &DomainBrowserDialog::OnSelected);
    OnNotify(kTree, notify::kDoubleClick, &DomainBrowserDialog::OnOk);
    OnClicked(kIdOk, &DomainBrowserDialog::OnOk);
  }

  const DomainTreeNode* chosen() const { return chosen_; }

 private:
  void OnInit() {
    TreeViewControl* tree = TreeView(kTree);
    for (const DomainTreeNode& node : trees_) Add(*tree, kTreeRoot, node);
  }

  // Adds a domain and its children, opened so that every domain shows at once.
  void Add(TreeViewControl& tree, TreeItem parent, const DomainTreeNode& node) {
    // The pointer is stored before InsertItem so that its index, nodes_.size() - 1, becomes the
    // item data. For example, the third node added gets item data 2.
    nodes_.push_back(&node);
    const TreeItem item = tree.InsertItem(parent, kTreeLast, node.dns_name, 0, 0,
                                          static_cast<std::intptr_t>(nodes_.size() - 1));
    for (const DomainTreeNode& child : node.children) Add(tree, item, child);
    // Expanding after the children are inserted opens this node; the recursion has already
    // expanded each child.
    tree.Expand(item, ExpandAction::kExpand);
  }

  const DomainTreeNode* Selected() const {
    const TreeViewControl* tree = TreeView(kTree);
    // A selection of 0 means no item is selected.
    if (!tree || tree->selection() == 0) return nullptr;
    const auto index = static_cast<std::size_t>(tree->ItemData(tree->selection()));
    // Item data outside nodes_ yields null instead of an out-of-range read.
    return index < nodes_.size() ? nodes_[index] : nullptr;
  }

  void OnSelected() {
    const DomainTreeNode* node = Selected();
    EnableItem(kIdOk, node != nullptr);
    SetItemText(kFlatName,
                node && !node->flat_name.empty() ? "Short name: " + node->flat_name : "");
  }

  void OnOk() {
    // Double-click and OK share this handler. With nothing selected, chosen_ stays null and the
    // dialog stays open.
    chosen_ = Selected();
    if (chosen_) EndDialog(kIdOk);
  }

  std::vector<DomainTreeNode> trees_;
  std::vector<const DomainTreeNode*> nodes_;  // by tree item data
  const DomainTreeNode* chosen_ = nullptr;
};

}  // namespace

HRESULT BrowseDomainTree(Hwnd owner, BrowsedDomain* chosen) try {
  if (!chosen) return E_POINTER;
  // Configured domains with empty DNS names are skipped by BuildDomainTree, so a configuration
  // holding only such entries also ends here with no dialog.
  std::vector<DomainTreeNode> trees = BuildDomainTree(ads::DirectoryConfig::Load().domains());
  if (trees.empty()) {
    MessageBox(owner, "This computer knows no domain. Add one to the platform configuration first.",
               kCaption, mb::kOk | mb::kIconError);
    return HresultFromWin32(ERROR_NO_SUCH_DOMAIN);
  }
  DomainBrowserDialog dialog(std::move(trees));
  const int result = dialog.DoModal(owner);
  if (result == kModalFailed) return E_FAIL;
  // Cancel, closing the window, or an OK without a node all return S_FALSE and leave *chosen
  // untouched.
  if (result != kIdOk || !dialog.chosen()) return S_FALSE;
  // The UTF-8 tree names are converted to UTF-16 and written only on the path that returns S_OK.
  chosen->dns_name = Utf8ToUtf16(dialog.chosen()->dns_name);
  chosen->flat_name = Utf8ToUtf16(dialog.chosen()->flat_name);
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

}  // namespace plat::ui::dialogs
