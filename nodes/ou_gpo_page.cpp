/*
 * Edits a container's GPO link list in memory and writes it back only on apply. OnInit reads the
 * links and the block flag through ReadLinksForPage and fills entries_ and the list rows in the
 * same order. It also notes whether the stored gPLink held more links than were returned.
 * Selection, the option boxes and Up/Down all act on entries_ by row index, and each change calls
 * MarkChanged. Apply hands entries_ and block_flag_ to WriteLinksFromPage and clears the flags
 * once the write succeeds.
 */
#include "nodes/ou_gpo_page.h"

#include <utility>

#include "directory/ads_access.h"
#include "nodes/page_image_strip.h"
#include "nodes/page_texts.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

using namespace plat;

COUGpoPage::COUGpoPage(SharedNotifyHandle notify_handle, std::string object_path)
    : PropertyPage(SnapInModule(), IDD_GPO_LINKS_PAGE, kGpoLinksPageTitle),
      notify_handle_(std::move(notify_handle)),
      object_path_(std::move(object_path)) {
  OnInitDialog(&COUGpoPage::OnInit);
  OnNotify(IDC_GPO_LINKS, ui::notify::kItemChanged, &COUGpoPage::OnSelectionChanged);
  // Both option boxes share OnOptionBox, which rereads both boxes, so a click on either one
  // rewrites the selected row's whole option.
  OnClicked(IDC_NO_OVERRIDE, &COUGpoPage::OnOptionBox);
  OnClicked(IDC_LINK_DISABLED, &COUGpoPage::OnOptionBox);
  OnClicked(IDC_BLOCK_INHERITANCE, &COUGpoPage::OnBlockInheritance);
  OnClicked(IDC_LINK_UP, &COUGpoPage::OnUp);
  OnClicked(IDC_LINK_DOWN, &COUGpoPage::OnDown);
  OnApply(&COUGpoPage::Apply);
  OnHelp(&COUGpoPage::OnHelpRequest);
}

void COUGpoPage::Tell(const char* text) { ui::MessageBox(hwnd(), text, kPageMessageCaption); }

void COUGpoPage::OnInit() {
  std::vector<LinkEntry> entries;
  std::int32_t block_flag = 0;
  // When the read fails, loaded_ stays false, which makes Apply return true without writing
  // anything.
  if (FAILED(ReadLinksForPage(object_path_, &entries, &block_flag))) {
    Tell(kCannotReadObject);
    return;
  }
  loaded_ = true;
  block_flag_ = block_flag;
  // Links the page left out are dropped from the stored list by the next write; only a list
  // that keeps a link is written.
  AdsObject object;
  std::string stored;
  if (!entries.empty() && SUCCEEDED(AdsBind(object_path_, &object)) &&
      SUCCEEDED(AdsGetString(object, "gPLink", &stored)))
    dropped_links_ = LinkCount(stored) != entries.size();
  // Only a gPOptions value of 1 checks the box; any other stored value shows as unchecked.
  CheckButton(IDC_BLOCK_INHERITANCE, block_flag_ == 1 ? 1 : 0);

  ui::ListViewControl* list = ListView(IDC_GPO_LINKS);
  if (!list) return;
  list->SetImageList(ui::ImageListKind::kSmall, PageImageStrip(IDB_NODE_IMAGES_16));
  list->InsertColumn(0, kLinksColumn, kLinksColumnWidth);
  for (LinkEntry& entry : entries) {
    // The name is copied out before entry is moved into entries_.
    const std::string name = entry.displayName;
    // The entry joins before its row: the row's notifications may ask for it.
    entries_.push_back(std::move(entry));
    list->InsertItem(list->count(), name, IMAGE_GPO_LINK);
  }
}

int COUGpoPage::SelectedRow() const {
  const ui::ListViewControl* list = ListView(IDC_GPO_LINKS);
  if (!list) return ui::kNoItem;
  const int row = list->GetNextItem(ui::kNoItem, ui::item_state::kSelected);
  // Rows beyond entries_ count as no selection, so callers may index entries_ with any row that is
  // not kNoItem.
  return row >= 0 && row < static_cast<int>(entries_.size()) ? row : ui::kNoItem;
}

void COUGpoPage::ShowOption(int row) {
  bool no_override = false, disabled = false;
  if (row >= 0 && row < static_cast<int>(entries_.size()))
    OptionToBoxes(entries_[static_cast<std::size_t>(row)].option, &no_override, &disabled);
  CheckButton(IDC_NO_OVERRIDE, no_override ? 1 : 0);
  CheckButton(IDC_LINK_DISABLED, disabled ? 1 : 0);
}

void COUGpoPage::MarkChanged() {
  changed_ = true;
  SetModified();
}

void COUGpoPage::OnSelectionChanged() { ShowOption(SelectedRow()); }

void COUGpoPage::OnOptionBox() {
  const int row = SelectedRow();
  // With no row selected, the click is undone by clearing both boxes, and nothing is marked as
  // changed.
  if (row == ui::kNoItem) {
    ShowOption(ui::kNoItem);
    return;
  }
  entries_[static_cast<std::size_t>(row)].option =
      BoxesToOption(IsButtonChecked(IDC_NO_OVERRIDE) == 1, IsButtonChecked(IDC_LINK_DISABLED) == 1);
  ShowOption(row);
  MarkChanged();
}

void COUGpoPage::OnBlockInheritance() {
  block_flag_ = IsButtonChecked(IDC_BLOCK_INHERITANCE) == 1 ? 1 : 0;
  MarkChanged();
}

void COUGpoPage::MoveSelected(int step) {
  ui::ListViewControl* list = ListView(IDC_GPO_LINKS);
  const int row = SelectedRow();
  const int target = row + step;
  // Moving the first row up (target -1) or the last row down (target equals the size) does
  // nothing.
  if (!list || row == ui::kNoItem || target < 0 || target >= static_cast<int>(entries_.size())) return;
  std::swap(entries_[static_cast<std::size_t>(row)], entries_[static_cast<std::size_t>(target)]);
  // Only the texts are rewritten, because each row shows just its entry's name and every row has
  // the same image.
  list->SetItemText(row, 0, entries_[static_cast<std::size_t>(row)].displayName);
  list->SetItemText(target, 0, entries_[static_cast<std::size_t>(target)].displayName);
  constexpr std::uint32_t kSelectedFocused = ui::item_state::kSelected | ui::item_state::kFocused;
  list->SetItemState(target, kSelectedFocused, kSelectedFocused);
  // The new order is written by the next apply, so the sheet's Apply must be offered for it.
  MarkChanged();
}

bool COUGpoPage::Apply() {
  // A page that could not read the object shows nothing of it, and writing it would put the
  // empty page over whatever the object holds. An unchanged page has nothing to write.
  if (!loaded_ || !(changed_ || dropped_links_)) return true;
  AdsObject object;
  // Binding first reports an object that cannot be reached as unreadable, rather than as a failed
  // save.
  if (FAILED(AdsBind(object_path_, &object))) {
    Tell(kCannotReadObject);
    return false;
  }
  const HRESULT hr = WriteLinksFromPage(object_path_, entries_, block_flag_);
  if (FAILED(hr)) {
    // The write status is shown below the fixed text. changed_ and dropped_links_ stay set, so a
    // later apply tries the write again.
    Tell((std::string(kCannotSaveLinks) + "\n" + StatusMessage(hr)).c_str());
    return false;
  }
  // Clearing both flags means a second apply with no new edits writes nothing.
  changed_ = dropped_links_ = false;
  return true;
}
