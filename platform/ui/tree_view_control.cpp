/*
 * The tree view keeps its nodes in nodes_ keyed by handle, each with its parent and ordered
 * children, while roots_ holds the order of top-level items. Handles come from next_item_, which
 * only counts up. Program calls edit the tree and report Changed; user input arrives through
 * HandleInput, which sends the parent a changing notification it may refuse before acting, then a
 * changed one. Every step after a notification checks alive() and looks items up again, since the
 * parent's handler may destroy the control or delete items. Deleting the selection moves it to the
 * deleted item's parent with a notification that cannot be refused.
 */
#include "platform/ui/tree_view_control.h"

#include <algorithm>

#include "platform/base/text.h"

namespace plat::ui {

TreeViewControl::TreeViewControl()
    : Window(WindowKind::kTreeView, res::control_class::kTreeView) {}

// Gives nullptr for a handle that was never made or has been deleted.
TreeNode* TreeViewControl::Node(TreeItem item) {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : &it->second;
}

const TreeNode* TreeViewControl::Item(TreeItem item) const {
  auto it = nodes_.find(item);
  return it == nodes_.end() ? nullptr : &it->second;
}

std::vector<TreeItem>& TreeViewControl::SiblingsOf(TreeItem parent) {
  // Precondition: parent is kTreeRoot or an existing node, since Node would give nullptr
  // otherwise.
  return parent == kTreeRoot ? roots_ : Node(parent)->children;
}

const std::vector<TreeItem>& TreeViewControl::Children(TreeItem parent) const {
  // A static empty list lets an unknown parent return a reference that stays valid.
  static const std::vector<TreeItem> kNone;
  if (parent == kTreeRoot) return roots_;
  const TreeNode* n = Item(parent);
  return n ? n->children : kNone;
}

TreeItem TreeViewControl::InsertItem(TreeItem parent, TreeItem after, std::string_view text,
                                     int image, int selected_image, std::intptr_t data) {
  // A parent of 0 means the top level.
  if (parent == 0) parent = kTreeRoot;
  if (parent != kTreeRoot && !Node(parent)) return 0;
  std::vector<TreeItem>& siblings = SiblingsOf(parent);
  TreeNode node;
  node.parent = parent;
  node.text = CleanText(text);
  node.image = image;
  node.selected_image = selected_image;
  node.data = data;
  std::size_t pos;
  if (after == kTreeFirst) {
    pos = 0;
  } else if (after == kTreeLast || after == 0) {
    pos = siblings.size();
  } else if (after == kTreeSort) {
    pos = 0;
    while (pos < siblings.size() && CompareNoCase(Node(siblings[pos])->text, node.text) <= 0) ++pos;
  } else {
    // A named sibling that is not under this parent fails with 0 before any handle is used.
    auto it = std::find(siblings.begin(), siblings.end(), after);
    if (it == siblings.end()) return 0;
    pos = static_cast<std::size_t>(it - siblings.begin()) + 1;
  }
  // A handle is only used up once the position is known to be valid.
  const TreeItem h = next_item_++;
  node.handle = h;
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(pos), h);
  nodes_.emplace(h, std::move(node));
  Changed();
  return h;
}

bool TreeViewControl::IsUnder(TreeItem item, TreeItem ancestor) const {
  // The walk starts at item itself, so an item counts as under itself; it ends when no node exists
  // for the parent.
  for (const TreeNode* n = Item(item); n; n = Item(n->parent)) {
    if (n->handle == ancestor) return true;
  }
  return false;
}

void TreeViewControl::EraseSubtree(TreeItem item) {
  TreeNode* n = Node(item);
  if (!n) return;
  const std::vector<TreeItem> children = n->children;
  // Children go first, depth first, then the node itself.
  for (TreeItem c : children) EraseSubtree(c);
  nodes_.erase(item);
}

bool TreeViewControl::DeleteItem(TreeItem item) {
  // Deleting kTreeRoot clears the whole tree and moves the selection to 0.
  if (item == kTreeRoot) {
    nodes_.clear();
    roots_.clear();
    Changed();
    if (selection_ != 0) SelectionDeleted(0);
    return true;
  }
  TreeNode* n = Node(item);
  if (!n) return false;
  const TreeItem parent = n->parent;
  // Checked before erasing, since IsUnder needs the parent chain that erasure removes.
  const bool lost_selection = selection_ != 0 && IsUnder(selection_, item);
  std::erase(SiblingsOf(parent), item);
  EraseSubtree(item);
  Changed();
  // The selection moves to the deleted item's parent, or to 0 when it was a top-level item.
  if (lost_selection) SelectionDeleted(parent == kTreeRoot ? 0 : parent);
  return true;
}

void TreeViewControl::SelectionDeleted(TreeItem successor) {
  // The parent cannot refuse: the old selection no longer exists.
  NotifyInfo info;
  info.tree_old_item = selection_;
  info.tree_item = successor;
  info.action = tree_action::kUnknown;
  // The new selection is in place before the notification, so the handler sees it.
  selection_ = successor;
  Changed();
  NotifyParent(notify::kTreeSelChanged, info);
}

TreeItem TreeViewControl::Root() const { return roots_.empty() ? 0 : roots_.front(); }

TreeItem TreeViewControl::Child(TreeItem item) const {
  const TreeNode* n = Item(item);
  return n && !n->children.empty() ? n->children.front() : 0;
}

TreeItem TreeViewControl::NextSibling(TreeItem item) const {
  const TreeNode* n = Item(item);
  if (!n) return 0;
  const auto& s = Children(n->parent);
  auto it = std::find(s.begin(), s.end(), item);
  // 0 for the last sibling or an unknown item.
  return it != s.end() && it + 1 != s.end() ? *(it + 1) : 0;
}

TreeItem TreeViewControl::PrevSibling(TreeItem item) const {
  const TreeNode* n = Item(item);
  if (!n) return 0;
  const auto& s = Children(n->parent);
  auto it = std::find(s.begin(), s.end(), item);
  return it != s.end() && it != s.begin() ? *(it - 1) : 0;
}

TreeItem TreeViewControl::Parent(TreeItem item) const {
  const TreeNode* n = Item(item);
  // Top-level items report 0 instead of kTreeRoot.
  return n && n->parent != kTreeRoot ? n->parent : 0;
}

bool TreeViewControl::SetItemText(TreeItem item, std::string_view text) {
  TreeNode* n = Node(item);
  if (!n) return false;
  n->text = CleanText(text);
  Changed();
  return true;
}

std::string TreeViewControl::ItemText(TreeItem item) const {
  const TreeNode* n = Item(item);
  return n ? n->text : std::string();
}

bool TreeViewControl::SetItemImage(TreeItem item, int image, int selected_image) {
  TreeNode* n = Node(item);
  if (!n) return false;
  n->image = image;
  n->selected_image = selected_image;
  Changed();
  return true;
}

bool TreeViewControl::SetItemData(TreeItem item, std::intptr_t data) {
  TreeNode* n = Node(item);
  if (!n) return false;
  // Unlike the other setters, this does not call Changed.
  n->data = data;
  return true;
}

std::intptr_t TreeViewControl::ItemData(TreeItem item) const {
  const TreeNode* n = Item(item);
  return n ? n->data : 0;
}

bool TreeViewControl::SetChildrenHint(TreeItem item, bool has_children) {
  TreeNode* n = Node(item);
  if (!n) return false;
  n->children_hint = has_children;
  Changed();
  return true;
}

bool TreeViewControl::ChangeSelection(TreeItem item, int action) {
  NotifyInfo info;
  info.tree_old_item = selection_;
  info.tree_item = item;
  info.action = action;
  if (NotifyParent(notify::kTreeSelChanging, info) != 0) return false;
  // The handler may have destroyed the control or deleted the item; selecting 0 clears the
  // selection.
  if (!alive() || (item != 0 && !Item(item))) return false;
  selection_ = item;
  Changed();
  NotifyParent(notify::kTreeSelChanged, info);
  return true;
}

bool TreeViewControl::SelectItem(TreeItem item) {
  if (item != 0 && !Item(item)) return false;
  // Selecting the current item succeeds without notifying.
  if (item == selection_) return true;
  return ChangeSelection(item, tree_action::kUnknown);
}

bool TreeViewControl::Expand(TreeItem item, ExpandAction action) {
  TreeNode* n = Node(item);
  if (!n) return false;
  // kToggle flips the state, kExpand expands and any other action collapses; unlike expand input,
  // nothing is notified.
  const bool expand = action == ExpandAction::kToggle ? !n->expanded
                                                       : action == ExpandAction::kExpand;
  if (n->expanded != expand) {
    n->expanded = expand;
    Changed();
  }
  return true;
}

void TreeViewControl::SetImageList(ImageListKind kind, ImageList images) {
  images_[static_cast<int>(kind)] = std::move(images);
  Changed();
}

const ImageList* TreeViewControl::image_list(ImageListKind kind) const {
  const auto& slot = images_[static_cast<int>(kind)];
  // nullptr while no list is set for this kind.
  return slot ? &*slot : nullptr;
}

bool TreeViewControl::HandleInput(const InputEvent& event) {
  // Handles outside 1 to 0xFFFFFFFF become 0: for example -1 and 0x100000000 both give 0.
  const TreeItem item = event.item > 0 && event.item <= 0xFFFFFFFF
                            ? static_cast<TreeItem>(event.item) : 0;
  NotifyInfo info;
  info.tree_item = item;
  switch (event.kind) {
    case InputKind::kSelect: {
      if (event.items.size() != 1) return false;
      const std::int64_t i = event.items[0];
      // A select needs exactly one existing item; it counts as handled even when the parent
      // refuses the change.
      if (i <= 0 || i > 0xFFFFFFFF || !Item(static_cast<TreeItem>(i))) return false;
      if (static_cast<TreeItem>(i) != selection_) {
        ChangeSelection(static_cast<TreeItem>(i), tree_action::kByMouse);
      }
      return true;
    }
    case InputKind::kClick:
    case InputKind::kDoubleClick:
      if (!Item(item)) return false;
      // A click on another item selects it first; if the parent refuses, no click is sent, but the
      // input still counts as handled.
      if (item != selection_ && !ChangeSelection(item, tree_action::kByMouse)) return true;
      if (alive()) {
        NotifyParent(event.kind == InputKind::kClick ? notify::kClick : notify::kDoubleClick,
                     info);
      }
      return true;
    case InputKind::kRightClick:
      // A right click on empty space (item 0) is still reported to the parent.
      if (item != 0 && !Item(item)) return false;
      NotifyParent(notify::kRightClick, info);
      return true;
    case InputKind::kExpand: {
      TreeNode* n = Node(item);
      // A request for the state the item is already in is rejected.
      if (!n || n->expanded == event.flag) return false;
      info.action = event.flag ? tree_action::kExpand : tree_action::kCollapse;
      if (NotifyParent(notify::kTreeItemExpanding, info) != 0) return true;
      // Looked up again because the handler may have deleted the item or the control.
      if (!alive() || !(n = Node(item))) return true;
      n->expanded = event.flag;
      Changed();
      NotifyParent(notify::kTreeItemExpanded, info);
      return true;
    }
    case InputKind::kDrop: {
      // Only the items are checked here; whether the drop makes sense is the parent's call.
      const std::int64_t target = event.target;
      if (!Item(item) || target <= 0 || target > 0xFFFFFFFF) return false;
      info.tree_drop_target = static_cast<TreeItem>(target);
      // Dropping an item onto itself, or onto an unknown item, is rejected.
      if (info.tree_drop_target == item || !Item(info.tree_drop_target)) return false;
      NotifyParent(notify::kTreeDrop, info);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace plat::ui
