#pragma once
// The tree view: items with a parent, children, text, images, item data and an expanded
// state; one selected item. Selection changes reach the parent (with a chance to refuse)
// whoever makes them; expanding reaches the parent only when the user does it, as with the
// classic control, so a program expanding items itself is not called back. An item the user
// drags onto another is reported to the parent as one drop; the control moves nothing itself.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/image_list.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace plat::ui {

// Special values for InsertItem's parent and position.
constexpr TreeItem kTreeRoot = 0xFFFF0000u;
constexpr TreeItem kTreeFirst = 0xFFFF0001u;
constexpr TreeItem kTreeLast = 0xFFFF0002u;
constexpr TreeItem kTreeSort = 0xFFFF0003u;

struct TreeNode {
  TreeItem handle = 0;
  TreeItem parent = kTreeRoot;
  std::vector<TreeItem> children;
  std::string text;
  int image = 0;
  int selected_image = 0;
  std::intptr_t data = 0;
  bool expanded = false;
  // Shown as expandable before its children are inserted (filled on first expansion).
  bool children_hint = false;
};

enum class ExpandAction { kExpand, kCollapse, kToggle };

class TreeViewControl : public Window {
 public:
  TreeViewControl();

  // Returns the new item, or 0 when parent or position is unknown.
  TreeItem InsertItem(TreeItem parent, TreeItem after, std::string_view text, int image = 0,
                      int selected_image = 0, std::intptr_t data = 0);
  // Deletes the item and everything below it (kTreeRoot: every item). A deleted selection
  // moves to the deleted item's parent (or to none), which the parent hears of.
  bool DeleteItem(TreeItem item);
  void DeleteAllItems() { DeleteItem(kTreeRoot); }
  int count() const { return static_cast<int>(nodes_.size()); }

  const TreeNode* Item(TreeItem item) const;
  // Children of an item, or the top-level items for kTreeRoot.
  const std::vector<TreeItem>& Children(TreeItem parent) const;
  TreeItem Root() const;  // the first top-level item, or 0
  TreeItem Child(TreeItem item) const;
  TreeItem NextSibling(TreeItem item) const;
  TreeItem PrevSibling(TreeItem item) const;
  TreeItem Parent(TreeItem item) const;  // 0 for a top-level item

  bool SetItemText(TreeItem item, std::string_view text);
  std::string ItemText(TreeItem item) const;
  bool SetItemImage(TreeItem item, int image, int selected_image);
  bool SetItemData(TreeItem item, std::intptr_t data);
  std::intptr_t ItemData(TreeItem item) const;
  bool SetChildrenHint(TreeItem item, bool has_children);

  TreeItem selection() const { return selection_; }
  // Selects an item (0: none). The parent may refuse (selection-changing returns nonzero);
  // returns false then, or for an unknown item.
  bool SelectItem(TreeItem item);
  // Expands or collapses without telling the parent.
  bool Expand(TreeItem item, ExpandAction action);

  void SetImageList(ImageListKind kind, ImageList images);
  const ImageList* image_list(ImageListKind kind) const;

  bool HandleInput(const InputEvent& event) override;

 private:
  TreeNode* Node(TreeItem item);
  std::vector<TreeItem>& SiblingsOf(TreeItem parent);
  void EraseSubtree(TreeItem item);
  bool IsUnder(TreeItem item, TreeItem ancestor) const;
  bool ChangeSelection(TreeItem item, int action);
  void SelectionDeleted(TreeItem successor);

  std::map<TreeItem, TreeNode> nodes_;
  std::vector<TreeItem> roots_;
  TreeItem next_item_ = 1;
  TreeItem selection_ = 0;
  std::optional<ImageList> images_[3];
};

}  // namespace plat::ui
