#pragma once
// The result pane's list as snap-ins see it: IResultData for its rows and IHeaderCtrl for its
// columns, over the main window's list view. Rows whose text is called back are filled by the
// owning component's GetDisplayInfo, column by column.
#include <functional>
#include <string>
#include <vector>

#include "console/console_link.h"
#include "console/image_list_object.h"
#include "platform/com/com_object.h"
#include "platform/mmc/console_interfaces.h"

namespace mconsole {

struct ResultRow {
  plat::mmc::HResultItem id = 0;
  plat::mmc::LParam lparam = 0;
  bool scope_item = false;           // a child scope item shown in the list
  plat::mmc::HScopeItem scope = 0;   // its handle
  bool text_callback = false;
  std::string text;
  int image = 0;
};

class ResultPane : public plat::com::ComObject<plat::mmc::IResultData, plat::mmc::IHeaderCtrl> {
 public:
  explicit ResultPane(ConsoleLinkPtr link);

  // IResultData
  HRESULT InsertItem(plat::mmc::ResultDataItem* item) override;
  HRESULT DeleteItem(plat::mmc::HResultItem item, int column) override;
  HRESULT FindItemByLParam(plat::mmc::LParam lparam, plat::mmc::HResultItem* item) override;
  HRESULT DeleteAllRsltItems() override;
  HRESULT SetItem(plat::mmc::ResultDataItem* item) override;
  HRESULT GetItem(plat::mmc::ResultDataItem* item) override;
  HRESULT GetNextItem(plat::mmc::ResultDataItem* item) override;
  HRESULT ModifyItemState(int index, plat::mmc::HResultItem item, std::uint32_t add,
                          std::uint32_t remove) override;
  HRESULT UpdateItem(plat::mmc::HResultItem item) override;
  HRESULT SetDescBarText(const char16_t* text) override;
  HRESULT GetItemCount(int* count) override;

  // IHeaderCtrl
  HRESULT InsertColumn(int column, const char16_t* title, int format, int width) override;
  HRESULT DeleteColumn(int column) override;
  HRESULT SetColumnText(int column, const char16_t* title) override;
  HRESULT GetColumnText(int column, char16_t** title) override;
  HRESULT SetColumnWidth(int column, int width) override;
  HRESULT GetColumnWidth(int column, int* width) override;

  // The console's side.
  void Clear();  // rows, columns, images and the description bar
  const std::vector<ResultRow>& rows() const { return rows_; }
  const ResultRow* RowAt(int index) const;
  // Adds a row for a child scope item (its text given by the console), at 'position' among the
  // scope rows (its place among its siblings in the tree), or after them.
  void AddScopeRow(plat::mmc::HScopeItem scope, plat::mmc::MmcCookie cookie,
                   const std::string& text, int image, int position = -1);
  // Removes the rows of scope items for which 'gone' is true.
  void RemoveScopeRows(const std::function<bool(plat::mmc::HScopeItem)>& gone);
  ImageListObject* images() const { return images_.Get(); }
  std::shared_ptr<ImageStore> image_store() const { return store_; }

 private:
  int IndexOf(plat::mmc::HResultItem item) const;
  // Writes a row's texts and image into the list view.
  void Show(int index);
  std::string CellText(const ResultRow& row, int column);

  ConsoleLinkPtr link_;
  std::vector<ResultRow> rows_;
  plat::mmc::HResultItem next_id_ = 1;
  std::shared_ptr<ImageStore> store_;
  plat::com::ComPtr<ImageListObject> images_;
};

}  // namespace mconsole
