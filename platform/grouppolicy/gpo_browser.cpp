/*
 * Lets a caller pick one GPO of a domain. BrowseForGPO checks the caller's record and finds the
 * domain to list: the initial path, else the machine's default domain. ListDomainGpos then binds
 * that domain's policies container and collects each GPO's name and path, and BrowserDialog shows
 * the sorted list. The dialog reports only the chosen row's index, which BrowseForGPO maps back
 * into the list to copy path and name into the caller's buffers. Exceptions become E_OUTOFMEMORY
 * or E_UNEXPECTED at both entry points.
 */
#include "platform/grouppolicy/gpo_browser.h"

#include <algorithm>
#include <memory>

#include "platform/ads/bind.h"
#include "platform/ads/core/directory_config.h"
#include "platform/base/text.h"
#include "platform/grouppolicy/dialog_layout.h"
#include "platform/grouppolicy/gpo_directory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"

namespace plat::gp {
namespace {

using namespace browser_dialog;

constexpr const char* kDefaultTitle = "Browse for a Group Policy Object";

// The OK button starts disabled and is enabled only once a row is selected; it reads '&Open' when
// the caller asked for it.
res::DialogTemplate BrowserTemplate(const std::string& title, bool open_button) {
  res::DialogTemplate t = ui::ModalFrame(title, 280, 190);
  t.controls = {
      Place(kLabel, control_class::kStatic, "Group Policy Objects:", style::kSsLeft, 7, 7, 266, 8),
      Place(kList, control_class::kListView, "",
            style::kLvsReport | style::kLvsSingleSel | style::kLvsShowSelAlways | style::kBorder |
                style::kTabStop,
            7, 18, 266, 146),
      Place(ui::kIdOk, control_class::kButton, open_button ? "&Open" : "OK",
            style::kBsDefPushButton | style::kTabStop | style::kDisabled, 168, 170, 50, 14),
      Place(ui::kIdCancel, control_class::kButton, "Cancel", style::kTabStop, 223, 170, 50, 14),
  };
  return t;
}

class BrowserDialog : public ui::Dialog {
 public:
  BrowserDialog(const std::string& title, bool open_button, std::string domain,
                std::vector<GpoListing> gpos)
      : Dialog(BrowserTemplate(title, open_button), kTemplateId),
        domain_(std::move(domain)),
        gpos_(std::move(gpos)) {
    OnInitDialog(&BrowserDialog::Init);
    // Every item change re-checks the selection, so the OK button follows it both on and off.
    OnNotify(kList, ui::notify::kItemChanged, &BrowserDialog::SelectionChanged);
    // Double-click and OK share Choose, which does nothing while no row is selected.
    OnNotify(kList, ui::notify::kDoubleClick, &BrowserDialog::Choose);
    OnClicked(ui::kIdOk, &BrowserDialog::Choose);
  }

  int chosen() const { return chosen_; }

 private:
  void Init() {
    SetItemText(kLabel, "Group Policy Objects in " + domain_ + ":");
    ui::ListViewControl* list = ListView(kList);
    list->InsertColumn(0, "Name", 250);
    // Rows are inserted in the order of gpos_, so a row index is also an index into gpos_ and into
    // the caller's listing.
    for (const GpoListing& gpo : gpos_) list->InsertItem(list->count(), Utf16ToUtf8(gpo.name));
  }

  // Searching from -1 gives the first selected row, or kNoItem when there is none.
  int Selected() const { return ListView(kList)->GetNextItem(-1, ui::item_state::kSelected); }

  void SelectionChanged() { EnableItem(ui::kIdOk, Selected() != ui::kNoItem); }

  void Choose() {
    const int selected = Selected();
    if (selected == ui::kNoItem) return;
    chosen_ = selected;
    EndDialog(ui::kIdOk);
  }

  std::string domain_;
  std::vector<GpoListing> gpos_;
  // Stays kNoItem unless Choose ran with a row selected.
  int chosen_ = ui::kNoItem;
};

// Copies text plus its closing NUL into a buffer of size characters, so it needs size >
// text.size(): 20 characters hold at most 19. Text that does not fit is not cut; the buffer is
// emptied instead when it has room for the NUL.
HRESULT CopyOut(std::u16string_view text, char16_t* buffer, std::uint32_t size) {
  if (text.size() >= size) {
    if (size > 0) buffer[0] = u'\0';
    return HresultFromWin32(ERROR_INSUFFICIENT_BUFFER);
  }
  text.copy(buffer, text.size());
  buffer[text.size()] = u'\0';
  return S_OK;
}

// The path of the domain to list: the initial OU's, else this machine's domain through its
// controller.
HRESULT DomainToList(const GpoBrowseInfo& info, std::u16string* path, std::string* why) {
  // An empty initial path counts as none.
  if (info.initial_ou && *info.initial_ou) {
    *path = info.initial_ou;
    return S_OK;
  }
  // Without an initial path, the domain comes from the directory configuration. The path names the
  // domain's controller when one is configured, else its DNS name.
  const ads::DirectoryConfig config = ads::DirectoryConfig::Load();
  const ads::DomainConfig* domain = config.DefaultDomain();
  if (!domain) {
    *why = "this computer belongs to no domain";
    return HresultFromWin32(ERROR_NO_SUCH_DOMAIN);
  }
  *path = u"LDAP://" + Utf8ToUtf16(domain->controller.empty() ? domain->dns_name
                                                               : domain->controller);
  return S_OK;
}

}  // namespace

HRESULT ListDomainGpos(std::u16string_view domain_path, DomainGpos* out, std::string* why) try {
  out->gpos.clear();
  DomainLocation domain;
  // LocateDomain turns any path of the domain into its DN, and PathOf builds the paths that follow
  // from that location.
  HRESULT hr = LocateDomain(domain_path, &domain, why);
  if (FAILED(hr)) return hr;
  // The policies container lies at kPoliciesRdns below the domain's DN.
  const ads::Dn policies_dn = domain.dn.Concat(*ads::Dn::Parse(kPoliciesRdns));
  std::shared_ptr<ads::DirectoryObject> policies;
  hr = ads::Bind(domain.PathOf(policies_dn), &policies);
  std::unique_ptr<ads::ChildEnumerator> children;
  // Only children of the GPO class are enumerated.
  if (SUCCEEDED(hr)) hr = policies->Enumerate(&children, {std::u16string(kGpoClass)});
  std::vector<GpoListing> gpos;
  std::shared_ptr<ads::DirectoryObject> child;
  // The loop runs while Next returns S_OK. Another success code ends it with hr still succeeded,
  // while a failure ends it and is reported below.
  while (SUCCEEDED(hr) && (hr = children->Next(&child)) == S_OK) {
    ads::Value name;
    GpoListing gpo;
    // A GPO without a non-empty display name is listed by the value of its leaf RDN.
    if (SUCCEEDED(child->Get(u"displayName", &name)) && name.String() && !name.String()->empty()) {
      gpo.name = *name.String();
    } else {
      gpo.name = Utf8ToUtf16(child->dn().leaf().value);
    }
    gpo.path = domain.PathOf(child->dn());
    gpos.push_back(std::move(gpo));
  }
  // On any failure of the bind, the enumeration or Next, out keeps only its cleared list.
  if (FAILED(hr)) {
    if (why) *why = "the GPOs of " + domain.dn.DnsDomain() + " cannot be read: " + StatusMessage(hr);
    return hr;
  }
  // Sorts by name without regard to case and breaks ties on the path, so 'zeta', 'Alpha', 'beta'
  // list as Alpha, beta, zeta and equal names keep a fixed order.
  std::stable_sort(gpos.begin(), gpos.end(), [](const GpoListing& a, const GpoListing& b) {
    const int order = CompareNoCase(a.name, b.name);
    return order != 0 ? order < 0 : a.path < b.path;
  });
  out->dns_name = domain.dn.DnsDomain();
  out->gpos = std::move(gpos);
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
} catch (...) {
  return E_UNEXPECTED;
}

HRESULT BrowseForGPO(GpoBrowseInfo* info) try {
  if (!info) return E_POINTER;
  // Either kGpoBrowseInfoSize or this struct's sizeof is accepted; any other size, for example 40,
  // is refused before anything is shown.
  if (info->size != kGpoBrowseInfoSize && info->size != sizeof(GpoBrowseInfo)) return E_INVALIDARG;
  if (!info->ds_path || info->ds_path_size == 0) return E_INVALIDARG;
  // A name buffer is optional, but one that is given must have room.
  if (info->name && info->name_size == 0) return E_INVALIDARG;

  const std::string title = info->title && *info->title ? Utf16ToUtf8(info->title) : kDefaultTitle;
  std::u16string domain_path;
  std::string why;
  DomainGpos listing;
  HRESULT hr = DomainToList(*info, &domain_path, &why);
  if (SUCCEEDED(hr)) hr = ListDomainGpos(domain_path, &listing, &why);
  // Every failure before the dialog is reported to the owner window with the reason gathered in
  // why.
  if (FAILED(hr)) {
    ui::MessageBox(info->owner, "The Group Policy Objects cannot be listed: " + why, title,
                   ui::mb::kOk | ui::mb::kIconError);
    return hr;
  }
  BrowserDialog dialog(title, (info->flags & browse_flags::kOpenButton) != 0, listing.dns_name,
                       listing.gpos);
  const int result = dialog.DoModal(info->owner);
  // A dialog that could not run gives E_FAIL, while Cancel or closing without a choice gives
  // ERROR_CANCELLED.
  if (result == ui::kModalFailed) return E_FAIL;
  if (result != ui::kIdOk || dialog.chosen() == ui::kNoItem)
    return HresultFromWin32(ERROR_CANCELLED);

  const GpoListing& chosen = listing.gpos[dialog.chosen()];
  // The path is copied first, and the name only when a buffer was given and the path fitted.
  hr = CopyOut(chosen.path, info->ds_path, info->ds_path_size);
  if (SUCCEEDED(hr) && info->name) hr = CopyOut(chosen.name, info->name, info->name_size);
  if (FAILED(hr)) {
    // If the name does not fit, the path already written is emptied too, so the caller never gets
    // half a result.
    info->ds_path[0] = u'\0';
    return hr;
  }
  // gpo_type is written only on success.
  info->gpo_type = kGpoTypeDirectory;
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
} catch (...) {
  return E_UNEXPECTED;
}

}  // namespace plat::gp
