/*
 * Builds and runs a modal dialog listing the registered stand-alone snap-ins, with vendor and
 * version from their About info, above the snap-ins already in the console. On init the available
 * list view is filled once, and a vector is kept whose index equals the row, so the selected row
 * leads straight to its catalog entry. Add and Remove call straight into the Console. The added
 * list box is then refilled from the console, so the changes take effect at once rather than on
 * OK.
 */
#include "console/add_snapin_dialog.h"

#include "console/console.h"
#include "platform/ui/template_builder.h"
#include "console/snapin_catalog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"

namespace mconsole {

using namespace plat;
using namespace plat::ui;
using namespace add_remove;

namespace {

class AddRemoveDialog : public Dialog {
 public:
  // Each handler binds a control id to a member function. A double-click on an available row runs
  // the same code as the Add button.
  explicit AddRemoveDialog(Console& console) : Dialog(Template(), 0), console_(console) {
    OnInitDialog(&AddRemoveDialog::OnInit);
    OnNotify(kAvailable, notify::kItemChanged, &AddRemoveDialog::OnAvailableChanged);
    OnNotify(kAvailable, notify::kDoubleClick, &AddRemoveDialog::OnAdd);
    OnClicked(kAdd, &AddRemoveDialog::OnAdd);
    OnClicked(kRemove, &AddRemoveDialog::OnRemove);
    OnClicked(kAbout, &AddRemoveDialog::OnAbout);
  }

 private:
  // One row of the available list: the catalog entry moved out of the catalog read, and its About
  // info, whose fields stay blank when there is no About object.
  struct Available {
    RegisteredSnapin snapin;
    SnapinAboutInfo about;
  };

  static res::DialogTemplate Template() {
    namespace st = res::style;
    namespace cc = res::control_class;
    res::DialogTemplate t = ModalFrame(kAddRemoveTitle, 320, 230);
    t.controls = {
        Place(kStaticId, cc::kStatic, "A&vailable stand-alone snap-ins:", 0, 7, 7, 200, 8),
        Place(kAvailable, cc::kListView, "",
                   st::kTabStop | st::kBorder | st::kLvsReport | st::kLvsSingleSel | st::kLvsShowSelAlways,
                   7, 18, 306, 80),
        Place(kDescription, cc::kStatic, "", 0, 7, 102, 306, 24),
        Place(kAdd, cc::kButton, "&Add", st::kTabStop, 209, 128, 50, 14),
        Place(kAbout, cc::kButton, "A&bout...", st::kTabStop, 263, 128, 50, 14),
        Place(kStaticId, cc::kStatic, "Snap-ins in this &console:", 0, 7, 146, 200, 8),
        Place(kAdded, cc::kListBox, "", st::kTabStop | st::kBorder | st::kLbsNotify, 7, 157, 250, 48),
        Place(kRemove, cc::kButton, "&Remove", st::kTabStop, 263, 157, 50, 14),
        Place(kIdOk, cc::kButton, "OK", st::kTabStop | st::kBsDefPushButton, 263, 209, 50, 14),
    };
    return t;
  }

  void OnInit() {
    ListViewControl* list = ListView(kAvailable);
    list->InsertColumn(0, "Snap-in", 140);
    list->InsertColumn(1, "Vendor", 100);
    list->InsertColumn(2, "Version", 50);
    // Only stand-alone entries get a row. Rows are appended at count(), so row n matches
    // available_[n], which Selected depends on.
    for (RegisteredSnapin& s : ReadRegisteredSnapins()) {
      if (!s.standalone) continue;
      Available a{std::move(s), {}};
      if (a.snapin.about) ReadAboutInfo(*a.snapin.about, &a.about);  // blanks where it fails
      const int row = list->InsertItem(list->count(), a.snapin.name);
      list->SetItemText(row, 1, a.about.provider);
      list->SetItemText(row, 2, a.about.version);
      available_.push_back(std::move(a));
    }
    FillAdded();
  }

  // Stores each site's id as the item data, so OnRemove can hand it back to RemoveSnapin without
  // matching names.
  void FillAdded() {
    ListBoxControl* added = ListBox(kAdded);
    added->ResetContent();
    for (const auto& site : console_.snapins()) {
      added->AddString(site->name, site->id);
    }
  }

  const Available* Selected() {
    // Searching from -1 finds the first selected row. The bounds check turns "no selection" (-1)
    // into nullptr.
    const int row = ListView(kAvailable)->GetNextItem(-1, item_state::kSelected);
    return row >= 0 && row < static_cast<int>(available_.size()) ? &available_[row] : nullptr;
  }

  void OnAvailableChanged() {
    const Available* a = Selected();
    SetItemText(kDescription, a ? a->about.description : std::string());
  }

  void OnAdd() {
    const Available* a = Selected();
    if (!a) {
      MessageBox(hwnd(), "Choose the snap-in to add.", kAddRemoveTitle, mb::kOk | mb::kIconInformation);
      return;
    }
    const Guid clsid = a->snapin.clsid;
    // The returned status is ignored. The list is refilled either way, and a cancelled wizard or a
    // failure leaves it as it was.
    console_.AddSnapin(clsid);  // tells the user itself when it fails
    FillAdded();
  }

  void OnRemove() {
    ListBoxControl* added = ListBox(kAdded);
    const int i = added->GetCurSel();
    // With nothing selected GetCurSel is negative and the click does nothing.
    if (i < 0) return;
    console_.RemoveSnapin(static_cast<int>(added->ItemData(i)));
    FillAdded();
  }

  // Acts on the available list's selection, not on the added list.
  void OnAbout() {
    const Available* a = Selected();
    if (!a) return;
    const std::string text = a->snapin.name + "\n" + a->about.description + "\nVendor: " +
                             a->about.provider + "\nVersion: " + a->about.version;
    MessageBox(hwnd(), text, "About " + a->snapin.name, mb::kOk | mb::kIconInformation);
  }

  Console& console_;
  std::vector<Available> available_;
};

}  // namespace

void RunAddRemoveDialog(Console& console, Hwnd owner) {
  AddRemoveDialog dialog(console);
  dialog.DoModal(owner);
}

}  // namespace mconsole
