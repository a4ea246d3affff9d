/*
 * Holds the snap-in's result-pane rows over the main window's list view. rows_ runs parallel to
 * the list's rows, index for index, so every insert and delete is applied to both. Row ids come
 * from next_id_ and are the handles the snap-in gets back. A text given as the callback marker is
 * not stored. CellText asks the result owner's component for it each time a row is shown. Images
 * pass through images_, which maps the snap-in's numbers into store_, whose apply hands the list
 * to the view. While the link has no console, most calls return E_UNEXPECTED or E_INVALIDARG, or
 * they change rows_ alone.
 */
#include "console/result_pane.h"

#include "console/console.h"
#include "platform/base/text.h"
#include "platform/com/task_memory.h"
#include "platform/ui/list_view_control.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

namespace {

// Returns null once the link no longer has a console.
ui::ListViewControl* ListOf(const ConsoleLinkPtr& link) {
  return link->console ? link->console->window().list() : nullptr;
}

// Compares addresses, not text: only the marker pointer itself counts as a callback.
bool IsCallback(const char16_t* text) { return text == kMmcCallback; }

}  // namespace

ResultPane::ResultPane(ConsoleLinkPtr link)
    : link_(std::move(link)), store_(std::make_shared<ImageStore>()) {
  // Captures the link, not the pane, and looks the view up again on each change.
  store_->apply = [link = link_](const ui::ImageList& list) {
    if (auto* view = ListOf(link)) view->SetImageList(ui::ImageListKind::kSmall, list);
  };
  images_ = com::MakeComObject<ImageListObject>(store_);
}

// Linear search by row id. Returns -1 when no row has that id.
int ResultPane::IndexOf(HResultItem item) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == item) return static_cast<int>(i);
  return -1;
}

const ResultRow* ResultPane::RowAt(int index) const {
  return index >= 0 && index < static_cast<int>(rows_.size()) ? &rows_[index] : nullptr;
}

std::string ResultPane::CellText(const ResultRow& row, int column) {
  // Column 0 shows the stored text unless the text was given as a callback. Scope rows always use
  // their stored name in column 0.
  if (!row.text_callback && column == 0) return row.text;
  if (row.scope_item && column == 0) return row.text;
  Console* console = link_->console;
  SnapinSite* owner = console ? console->ResultOwner() : nullptr;
  // Without a result owner with a component, callback cells show empty.
  if (!owner || !owner->component) return {};
  ResultDataItem info;
  info.mask = RDI_STR;
  info.bScopeItem = row.scope_item;
  info.itemID = row.id;
  info.nCol = column;
  info.lParam = row.lparam;
  HRESULT hr = Call([&] { return owner->component->GetDisplayInfo(&info); });
  // A failed call, a null string or a marker given back all give an empty cell.
  if (FAILED(hr) || !info.str || IsCallback(info.str)) return {};
  return Utf16ToUtf8(info.str);
}

void ResultPane::Show(int index) {
  ui::ListViewControl* view = ListOf(link_);
  // An index the view does not hold is ignored.
  if (!view || index < 0 || index >= view->count()) return;
  ResultRow& row = rows_[index];
  // At least one column is filled, so a list without columns still shows column 0's text.
  const int columns = std::max<int>(1, static_cast<int>(view->columns().size()));
  for (int c = 0; c < columns; ++c) view->SetItemText(index, c, CellText(row, c));
  // Maps the snap-in's image number to the index in the shared list.
  view->SetItemImage(index, images_->Map(row.image));
}

HRESULT ResultPane::InsertItem(ResultDataItem* item) {
  if (!item) return E_POINTER;
  ui::ListViewControl* view = ListOf(link_);
  if (!view) return E_UNEXPECTED;
  // An item must give either a text or a param.
  if (!(item->mask & RDI_STR) && !(item->mask & RDI_PARAM)) return E_INVALIDARG;
  ResultRow row;
  row.id = next_id_++;
  row.lparam = (item->mask & RDI_PARAM) ? item->lParam : 0;
  row.scope_item = item->bScopeItem;
  row.text_callback = !(item->mask & RDI_STR) || IsCallback(item->str);
  if (!row.text_callback && item->str) row.text = Utf16ToUtf8(item->str);
  row.image = (item->mask & RDI_IMAGE) ? item->nImage : 0;
  int at = (item->mask & RDI_INDEX) ? item->nIndex : static_cast<int>(rows_.size());
  // An out-of-range index appends. With 3 rows, an nIndex of 7 becomes 3.
  if (at < 0 || at > static_cast<int>(rows_.size())) at = static_cast<int>(rows_.size());
  const int index = view->InsertItem(at, "", 0, row.id);
  if (index < 0) return E_FAIL;
  // Inserted at the index the view reports, which keeps rows_ aligned with the list.
  rows_.insert(rows_.begin() + index, row);
  Show(index);
  // Only the selected and focused bits are set from nState.
  if (item->mask & RDI_STATE) view->SetItemState(index, item->nState, LVIS_SELECTED | LVIS_FOCUSED);
  // Hands the new row's id back as the snap-in's handle.
  item->itemID = row.id;
  return S_OK;
}

void ResultPane::AddScopeRow(HScopeItem scope, MmcCookie cookie, const std::string& text, int image,
                             int position) {
  ui::ListViewControl* view = ListOf(link_);
  if (!view) return;
  ResultRow row;
  row.id = next_id_++;
  row.lparam = cookie;
  row.scope_item = true;
  row.scope = scope;
  row.text = text;
  row.image = image;
  // Scope rows come before the snap-in's own rows.
  int at = 0;
  while (at < static_cast<int>(rows_.size()) && rows_[at].scope_item && at != position) ++at;
  const int index = view->InsertItem(at, "", 0, row.id);
  if (index < 0) return;
  rows_.insert(rows_.begin() + index, row);
  Show(index);
}

void ResultPane::RemoveScopeRows(const std::function<bool(HScopeItem)>& gone) {
  ui::ListViewControl* view = ListOf(link_);
  // Walks backwards, so erasing a row does not shift the rows still to be visited.
  for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
    if (!rows_[i].scope_item || !gone(rows_[i].scope)) continue;
    if (view) view->DeleteItem(i);
    rows_.erase(rows_.begin() + i);
  }
}

// The second argument is ignored.
HRESULT ResultPane::DeleteItem(HResultItem item, int) {
  const int index = IndexOf(item);
  if (index < 0) return E_INVALIDARG;
  if (auto* view = ListOf(link_)) view->DeleteItem(index);
  rows_.erase(rows_.begin() + index);
  return S_OK;
}

HRESULT ResultPane::FindItemByLParam(LParam lparam, HResultItem* item) {
  if (!item) return E_POINTER;
  *item = 0;
  for (const ResultRow& row : rows_) {
    // Scope rows are skipped; only the snap-in's own rows match.
    if (!row.scope_item && row.lparam == lparam) {
      *item = row.id;
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT ResultPane::DeleteAllRsltItems() {
  ui::ListViewControl* view = ListOf(link_);
  // Only the snap-in's own rows; the scope rows are the console's.
  for (int i = static_cast<int>(rows_.size()) - 1; i >= 0; --i) {
    if (rows_[i].scope_item) continue;
    if (view) view->DeleteItem(i);
    rows_.erase(rows_.begin() + i);
  }
  return S_OK;
}

HRESULT ResultPane::SetItem(ResultDataItem* item) {
  if (!item) return E_POINTER;
  // A non-zero item id takes precedence over nIndex.
  const int index = item->itemID ? IndexOf(item->itemID) : item->nIndex;
  if (index < 0 || index >= static_cast<int>(rows_.size())) return E_INVALIDARG;
  ResultRow& row = rows_[index];
  if (item->mask & RDI_STR) {
    // Setting the marker turns the row into a callback row and drops its stored text.
    row.text_callback = IsCallback(item->str);
    row.text = row.text_callback || !item->str ? std::string() : Utf16ToUtf8(item->str);
  }
  if (item->mask & RDI_IMAGE) row.image = item->nImage;
  if (item->mask & RDI_PARAM) row.lparam = item->lParam;
  if (item->mask & RDI_STATE)
    if (auto* view = ListOf(link_)) view->SetItemState(index, item->nState, LVIS_SELECTED | LVIS_FOCUSED);
  Show(index);
  return S_OK;
}

HRESULT ResultPane::GetItem(ResultDataItem* item) {
  if (!item) return E_POINTER;
  const int index = item->itemID ? IndexOf(item->itemID) : item->nIndex;
  if (index < 0 || index >= static_cast<int>(rows_.size())) return E_INVALIDARG;
  const ResultRow& row = rows_[index];
  item->itemID = row.id;
  item->nIndex = index;
  item->bScopeItem = row.scope_item;
  if (item->mask & RDI_PARAM) item->lParam = row.lparam;
  if (item->mask & RDI_IMAGE) item->nImage = row.image;
  if (item->mask & RDI_STATE) {
    auto* view = ListOf(link_);
    // Only the selected and focused bits are reported, and 0 when no view is shown.
    item->nState = view ? view->ItemState(index, LVIS_SELECTED | LVIS_FOCUSED) : 0;
  }
  // Texts stay with the snap-in that gave them: RDI_STR is not filled.
  return S_OK;
}

HRESULT ResultPane::GetNextItem(ResultDataItem* item) {
  if (!item) return E_POINTER;
  auto* view = ListOf(link_);
  if (!view) return E_UNEXPECTED;
  // The view finds the next row. The result is then checked against rows_ before it is used.
  const int next = view->GetNextItem(item->nIndex, item->nState);
  if (next < 0 || next >= static_cast<int>(rows_.size())) {
    item->nIndex = -1;
    // No further row: nIndex becomes -1 and the call returns S_FALSE.
    return S_FALSE;
  }
  item->nIndex = next;
  item->itemID = rows_[next].id;
  item->lParam = rows_[next].lparam;
  item->bScopeItem = rows_[next].scope_item;
  return S_OK;
}

HRESULT ResultPane::ModifyItemState(int index, HResultItem item, std::uint32_t add,
                                    std::uint32_t remove) {
  const int at = item ? IndexOf(item) : index;
  auto* view = ListOf(link_);
  if (!view || at < 0 || at >= static_cast<int>(rows_.size())) return E_INVALIDARG;
  // Bits are removed before they are added, so a bit in both masks ends up set.
  if (remove) view->SetItemState(at, 0, remove);
  if (add) view->SetItemState(at, add, add);
  return S_OK;
}

HRESULT ResultPane::UpdateItem(HResultItem item) {
  const int index = IndexOf(item);
  if (index < 0) return E_INVALIDARG;
  Show(index);
  return S_OK;
}

HRESULT ResultPane::SetDescBarText(const char16_t* text) {
  if (!link_->console) return E_UNEXPECTED;
  link_->console->window().SetDescription(text ? Utf16ToUtf8(text) : std::string());
  return S_OK;
}

HRESULT ResultPane::GetItemCount(int* count) {
  if (!count) return E_POINTER;
  *count = static_cast<int>(rows_.size());
  return S_OK;
}

HRESULT ResultPane::InsertColumn(int column, const char16_t* title, int format, int width) {
  auto* view = ListOf(link_);
  if (!view) return E_UNEXPECTED;
  if (column < 0) return E_INVALIDARG;
  const int index = view->InsertColumn(column, title ? Utf16ToUtf8(title) : std::string(),
                                       width == MMCLV_AUTO ? 100 : width, format);
  if (index < 0) return E_FAIL;
  // Redraws every row so that the new column gets its text.
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) Show(i);
  return S_OK;
}

HRESULT ResultPane::DeleteColumn(int column) {
  auto* view = ListOf(link_);
  return view && view->DeleteColumn(column) ? S_OK : E_INVALIDARG;
}

HRESULT ResultPane::SetColumnText(int column, const char16_t* title) {
  auto* view = ListOf(link_);
  return view && view->SetColumnTitle(column, title ? Utf16ToUtf8(title) : std::string())
             ? S_OK
             : E_INVALIDARG;
}

HRESULT ResultPane::GetColumnText(int column, char16_t** title) {
  if (!title) return E_POINTER;
  *title = nullptr;
  auto* view = ListOf(link_);
  if (!view || column < 0 || column >= static_cast<int>(view->columns().size())) return E_INVALIDARG;
  *title = com::TaskMemString(Utf8ToUtf16(view->columns()[column].title));
  // A null allocation from TaskMemString is reported as E_OUTOFMEMORY.
  return *title ? S_OK : E_OUTOFMEMORY;
}

HRESULT ResultPane::SetColumnWidth(int column, int width) {
  auto* view = ListOf(link_);
  return view && view->SetColumnWidth(column, width) ? S_OK : E_INVALIDARG;
}

HRESULT ResultPane::GetColumnWidth(int column, int* width) {
  if (!width) return E_POINTER;
  auto* view = ListOf(link_);
  if (!view || column < 0 || column >= static_cast<int>(view->columns().size())) return E_INVALIDARG;
  *width = view->columns()[column].width;
  return S_OK;
}

// Resets the pane for the next node. It drops the rows and the image mapping, empties the view of
// items and columns, and clears the description.
void ResultPane::Clear() {
  rows_.clear();
  images_->Forget();
  // A fresh list, so the next snap-in's images start again at index 0.
  store_->list = ui::ImageList(16, 16);
  if (auto* view = ListOf(link_)) {
    view->DeleteAllItems();
    while (!view->columns().empty()) view->DeleteColumn(0);
    view->SetImageList(ui::ImageListKind::kSmall, store_->list);
  }
  if (link_->console) link_->console->window().SetDescription("");
}

}  // namespace mconsole
