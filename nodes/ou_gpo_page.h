#pragma once
// The "Group Policy" page of the domain object or an OU: the container's GPO links, first
// shown first, each with its No Override and Disabled options; Up and Down reorder them; Block
// Policy Inheritance is the container's own option. Applying writes the list and the option.
#include <cstdint>
#include <string>
#include <vector>

#include "directory/link_list.h"
#include "nodes/page_notify_handle.h"
#include "platform/ui/property_page.h"

class COUGpoPage : public plat::ui::PropertyPage {
 public:
  COUGpoPage(SharedNotifyHandle notify_handle, std::string object_path);

  // The links as shown, first row first, and the container's option.
  const std::vector<LinkEntry>& entries() const { return entries_; }
  std::int32_t block_flag() const { return block_flag_; }
  const std::string& object_path() const { return object_path_; }

 private:
  void OnInit();
  void OnSelectionChanged();
  void OnOptionBox();
  void OnBlockInheritance();
  void OnUp() { MoveSelected(-1); }
  void OnDown() { MoveSelected(+1); }
  bool Apply();
  void OnHelpRequest() {}

  int SelectedRow() const;
  // Swaps the selected row with its neighbour `step` rows away, the selection moving with it.
  void MoveSelected(int step);
  // Shows a row's option in the two boxes; any other row (or none) clears them.
  void ShowOption(int row);
  void MarkChanged();
  void Tell(const char* text);

  SharedNotifyHandle notify_handle_;
  std::vector<LinkEntry> entries_;  // in display order, parallel to the list's rows
  std::int32_t block_flag_ = 0;     // gPOptions as read; 0 when absent
  std::string object_path_;
  // The object was read: only then may applying write it (an unread page holds nothing true).
  bool loaded_ = false;
  // What applying has to write: the user changed the page, or the stored list holds links the
  // page dropped (their GPOs are gone). An unchanged page writes nothing.
  bool changed_ = false;
  bool dropped_links_ = false;
};
