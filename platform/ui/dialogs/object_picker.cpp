/*
 * Runs the directory object picker. PickObjects takes the first scope that covers a joined domain,
 * resolves and opens its server, and turns the scope into a PickerOffer of kinds and well-known
 * principals. ObjectPickerDialog shows one check box per offered category and searches on init and
 * on Find Now, using the checked kinds and the name prefix. It lists the rows of results_ with
 * each row's index as item data. OK or double-click copies the selected rows' objects into chosen,
 * which PickObjects moves into the caller's selection.
 */
#include "platform/ui/dialogs/object_picker.h"

#include <new>

#include "platform/base/text.h"
#include "platform/ui/button_control.h"
#include "platform/ui/dialog.h"
#include "platform/ui/template_builder.h"
#include "platform/ui/dialogs/object_picker_offer.h"
#include "platform/ui/dialogs/object_picker_search.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/wait_cursor.h"

namespace plat::ui::dialogs {
namespace {

using namespace object_picker_dialog;
namespace st = res::style;
namespace cc = res::control_class;
namespace f = picker_filter;

// The kinds the user can narrow the search to, one check box each.
struct Category {
  std::uint32_t id;
  const char* label;
  const char* plural;  // as the title names it
  // These are the filter bits the category stands for; the category is shown when any of them is
  // offered.
  std::uint32_t kinds;
};

// The order here fixes both the word order of the title and the check-box layout.
constexpr Category kCategories[] = {
    {kUsers, "&Users", "Users", f::kUsers},
    {kGroups, "&Groups", "Groups", f::kAnyGroup},
    {kComputers, "&Computers", "Computers", f::kComputers},
    {kContacts, "C&ontacts", "Contacts", f::kContacts},
    {kWellKnown, "&Well-known principals", "Well-known Principals", f::kWellKnownPrincipals},
};

// "Select Users", "Select Users or Groups", "Select Users, Groups, or Computers".
std::string TitleFor(std::uint32_t kinds) {
  std::vector<std::string> words;
  for (const Category& c : kCategories)
    if (kinds & c.kinds) words.push_back(c.plural);
  std::string title = "Select ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Two words are joined with " or ". Three or more use commas, with ", or " before the last.
    // For Users, Groups and Computers, i=1 adds ", " and i=2 adds ", or ".
    if (i > 0) title += words.size() == 2 ? " or " : (i + 1 == words.size() ? ", or " : ", ");
    title += words[i];
  }
  return title;
}

res::DialogTemplate PickerTemplate(const std::string& title, std::uint32_t kinds, bool multi) {
  res::DialogTemplate t = ModalFrame(title, 300, 250);
  t.controls.push_back(Place(kStaticId, cc::kStatic, "Object types:", st::kSsLeft, 7, 7, 286, 8));
  int shown = 0;
  for (const Category& c : kCategories) {
    if (!(kinds & c.kinds)) continue;
    t.controls.push_back(Place(c.id, cc::kButton, c.label, st::kTabStop | st::kBsAutoCheckBox,
                               7 + (shown % 3) * 95, 18 + (shown / 3) * 12, 90, 10));
    ++shown;
  }
  const std::uint32_t list_style = st::kTabStop | st::kBorder | st::kLvsReport |
                                   st::kLvsShowSelAlways | (multi ? 0 : st::kLvsSingleSel);
  const std::vector<res::DialogControl> rest = {
      Place(kStaticId, cc::kStatic, "From this location:", st::kSsLeft, 7, 46, 70, 8),
      Place(kLocation, cc::kEdit, "", st::kBorder | st::kEsReadOnly | st::kEsAutoHScroll, 80, 44,
            213, 12),
      Place(kStaticId, cc::kStatic, "&Name starts with:", st::kSsLeft, 7, 62, 70, 8),
      Place(kNamePrefix, cc::kEdit, "", st::kTabStop | st::kBorder | st::kEsAutoHScroll, 80, 60,
            158, 12),
      Place(kFindNow, cc::kButton, "&Find Now", st::kTabStop | st::kBsDefPushButton, 243, 59, 50,
            14),
      Place(kResults, cc::kListView, "", list_style, 7, 78, 286, 128),
      Place(kStatus, cc::kStatic, "", st::kSsLeft, 7, 210, 286, 8),
      Place(kIdOk, cc::kButton, "OK", st::kTabStop | st::kDisabled, 189, 229, 50, 14),
      Place(kIdCancel, cc::kButton, "Cancel", st::kTabStop, 243, 229, 50, 14),
  };
  t.controls.insert(t.controls.end(), rest.begin(), rest.end());
  return t;
}

std::string StatusText(HRESULT hr, const PickerResults& results) {
  // A failure is reported before anything else. A truncated result states how many rows are shown.
  if (FAILED(hr)) return "The search failed: " + StatusMessage(hr);
  if (results.truncated)
    return "Only the first " + std::to_string(results.rows.size()) +
           " objects found are shown. Type more of the name to narrow the search.";
  if (results.rows.empty()) return "No object matches.";
  if (results.rows.size() == 1) return "1 object found.";
  return std::to_string(results.rows.size()) + " objects found.";
}

class ObjectPickerDialog : public Dialog {
 public:
  ObjectPickerDialog(const std::string& title, PickerDomain domain, PickerOffer offer,
                     std::vector<std::u16string> fetch, bool multi)
      : Dialog(PickerTemplate(title, offer.kinds, multi), kTemplateId),
        domain_(std::move(domain)),
        offer_(std::move(offer)),
        fetch_(std::move(fetch)) {
    OnInitDialog(&ObjectPickerDialog::OnInit);
    OnClicked(kFindNow, &ObjectPickerDialog::Search);
    OnNotify(kResults, notify::kItemChanged, &ObjectPickerDialog::OnSelectionChanged);
    OnNotify(kResults, notify::kDoubleClick, &ObjectPickerDialog::OnOk);
    OnClicked(kIdOk, &ObjectPickerDialog::OnOk);
  }

  std::vector<PickedObject> chosen;

 private:
  void OnInit() {
    SetItemText(kLocation, domain_.dns_name);
    for (const Category& c : kCategories)
      if (offer_.kinds & c.kinds) CheckButton(c.id, kChecked);
    ListViewControl* list = ListView(kResults);
    list->InsertColumn(0, "Name", 110);
    list->InsertColumn(1, "Type", 70);
    list->InsertColumn(2, "In Folder", 100);
    // This first search runs with an empty name prefix, before the user types anything.
    Search();
  }

  std::uint32_t CheckedKinds() const {
    std::uint32_t kinds = 0;
    for (const Category& c : kCategories)
      if (IsButtonChecked(c.id) == kChecked) kinds |= c.kinds;
    // Masking with offer_.kinds keeps out bits a check box shares with kinds not offered. For
    // example, Groups maps to kAnyGroup, but a mixed-mode offer lacks kUniversalGroupsSe, so that
    // bit is dropped.
    return kinds & offer_.kinds;
  }

  void Search() {
    ListViewControl* list = ListView(kResults);
    list->DeleteAllItems();
    // The old rows are gone, so OK is disabled until OnSelectionChanged sees a selected row.
    EnableItem(kIdOk, false);
    WaitCursor busy;
    const PickerSearch search{CheckedKinds(), Utf8ToUtf16(ItemText(kNamePrefix)), fetch_};
    // results_ is replaced by this search. Each row's index becomes the list item's data, which
    // OnOk uses to find the object.
    const HRESULT hr = FindPickerObjects(domain_, offer_, search, &results_);
    for (std::size_t i = 0; i < results_.rows.size(); ++i) {
      const PickerRow& row = results_.rows[i];
      const int item = list->InsertItem(list->count(), Utf16ToUtf8(row.object.display_name), 0,
                                        static_cast<std::intptr_t>(i));
      list->SetItemText(item, 1, row.type);
      list->SetItemText(item, 2, row.folder);
    }
    SetItemText(kStatus, StatusText(hr, results_));
  }

  void OnSelectionChanged() { EnableItem(kIdOk, ListView(kResults)->SelectedCount() > 0); }

  void OnOk() {
    const ListViewControl* list = ListView(kResults);
    chosen.clear();
    // Items whose data falls outside results_ are skipped. If nothing remains, the dialog stays
    // open.
    for (const int item : list->SelectedItems()) {
      const auto index = static_cast<std::size_t>(list->ItemData(item));
      if (index < results_.rows.size()) chosen.push_back(results_.rows[index].object);
    }
    if (!chosen.empty()) EndDialog(kIdOk);
  }

  PickerDomain domain_;
  PickerOffer offer_;
  std::vector<std::u16string> fetch_;
  PickerResults results_;
};

}  // namespace

HRESULT PickObjects(Hwnd owner, const PickerInit& init, std::vector<PickedObject>* selection) try {
  if (!selection) return E_POINTER;
  // The selection is cleared first, so every return other than S_OK and E_POINTER leaves it empty.
  selection->clear();
  const PickerScope* scope = SearchedScope(init);
  if (!scope) return E_INVALIDARG;
  const std::string server = PickerServer(init, *scope);
  PickerDomain domain;
  const HRESULT hr = OpenPickerDomain(server, &domain);
  if (FAILED(hr)) {
    // The offer here only titles the error box. The domain's mode is unknown at this point, so the
    // native-mode filters are used.
    const std::string title = TitleFor(OfferOf(*scope, false).kinds);
    MessageBox(owner,
               "The directory of " +
                   (server.empty() ? std::string("this computer's domain") : server) +
                   " cannot be reached: " + StatusMessage(hr),
               title, mb::kOk | mb::kIconError);
    return hr;
  }
  // Now the real mode decides between mixed_mode_only and native_mode_only, and mixed mode also
  // removes universal security groups.
  PickerOffer offer = OfferOf(*scope, domain.mixed_mode);
  // An offer with no kinds is rejected before any dialog. For example, a filter holding only
  // kIncludeAdvancedView leaves kinds at 0.
  if (offer.kinds == 0) return E_INVALIDARG;
  ObjectPickerDialog dialog(TitleFor(offer.kinds), std::move(domain), std::move(offer),
                            init.attributes_to_fetch,
                            (init.options & picker_options::kMultiSelect) != 0);
  const int result = dialog.DoModal(owner);
  if (result == kModalFailed) return E_FAIL;
  // Cancel, or ending without a chosen object, gives S_FALSE with the selection already cleared.
  if (result != kIdOk || dialog.chosen.empty()) return S_FALSE;
  *selection = std::move(dialog.chosen);
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

}  // namespace plat::ui::dialogs
