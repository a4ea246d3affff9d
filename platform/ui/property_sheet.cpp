/*
 * Implements property pages and the sheet that hosts them. The sheet builds a hidden popup window
 * with a tab control and its buttons. It creates each page as a child dialog the first time the
 * page is shown, and it turns clicks, tab changes and close requests into page notifications.
 * Pages reach back through sheet_, which AddPage sets and the destructor clears, to mark
 * themselves changed or to set wizard buttons. DoModal resets the sheet's state, and WindowGone
 * clears hwnd_, which several handlers check again after notifying a page.
 */
#include "platform/ui/property_sheet.h"

#include "platform/ui/button_control.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

namespace st = res::style;

PropertyPage::PropertyPage(res::DialogTemplate dialog, std::uint32_t template_id,
                           std::string title)
    : Dialog(std::move(dialog), template_id), title_(std::move(title)) {}

PropertyPage::PropertyPage(res::Module module, res::ResourceRef id, std::string title)
    : Dialog(std::move(module), std::move(id)), title_(std::move(title)) {}

// An explicit title wins; otherwise the template's caption is used, or an empty string when there
// is no template.
std::string PropertyPage::title() {
  if (!title_.empty()) return title_;
  const res::DialogTemplate* t = Template();
  return t ? t->caption : std::string();
}

// Before the page is added to a sheet, this and SetWizardButtons do nothing.
void PropertyPage::SetModified(bool changed) {
  if (sheet_) sheet_->PageChanged(this, changed);
}

void PropertyPage::SetWizardButtons(std::uint32_t buttons) {
  if (sheet_) sheet_->SetWizardButtons(buttons);
}

PropertySheet::PropertySheet(std::string title, std::uint32_t flags)
    : title_(std::move(title)), flags_(flags) {}

// Detaches as handler before destroying the window, then clears every page's back pointer so pages
// kept by the caller do not point at a dead sheet.
PropertySheet::~PropertySheet() {
  if (Window* w = WindowSystem::Get().Find(hwnd_)) {
    w->set_handler(nullptr);
    WindowSystem::Get().Destroy(hwnd_);
  }
  for (Entry& e : pages_) e.page->sheet_ = nullptr;
}

// Only the pointer is kept, and the destructor still writes through it, so the caller's page must
// outlive the sheet.
void PropertySheet::AddPage(PropertyPage* page) {
  if (!page) return;
  page->sheet_ = this;
  pages_.push_back(Entry{page, nullptr});
}

// Entry keeps a raw pointer next to the owner, so every lookup reads .page whether or not the page
// is owned.
void PropertySheet::AddPage(std::unique_ptr<PropertyPage> page) {
  if (!page) return;
  page->sheet_ = this;
  PropertyPage* p = page.get();
  pages_.push_back(Entry{p, std::move(page)});
}

// Any out-of-range index gives nullptr instead of failing.
PropertyPage* PropertySheet::page(int index) const {
  return index >= 0 && index < page_count() ? pages_[static_cast<std::size_t>(index)].page
                                            : nullptr;
}

void PropertySheet::AddButton(std::uint32_t id, const char* text, bool is_default, bool enabled) {
  auto b = std::make_unique<ButtonControl>();
  b->Init(id,
          st::kChild | st::kVisible | st::kTabStop |
              (is_default ? st::kBsDefPushButton : st::kBsPushButton) |
              (enabled ? 0 : st::kDisabled),
          0, Rect{}, text);
  WindowSystem::Get().Add(std::move(b), hwnd_, kNoWindow);
}

// Refuses to build while a window already exists or when there are no pages; if this fails,
// DoModal destroys whatever was built.
bool PropertySheet::Build(Hwnd owner) {
  if (hwnd_ != kNoWindow || pages_.empty()) return false;
  WindowSystem& ws = WindowSystem::Get();
  auto window = std::make_unique<Window>(WindowKind::kPropertySheet, "#32770");
  window->Init(0, st::kPopup | st::kCaption | st::kSysMenu, 0, Rect{}, title_);
  window->SetVisible(false);
  window->set_handler(this);
  hwnd_ = ws.Add(std::move(window), kNoWindow, owner);

  auto tab = std::make_unique<TabControl>();
  // A wizard still gets the tab control, only hidden, so ShowPage can keep its selection in step.
  tab->Init(kIdTab, st::kChild | (is_wizard() ? 0 : st::kVisible) | st::kTabStop, 0, Rect{}, "");
  for (Entry& e : pages_) tab->AddTab(e.page->title());
  ws.Add(std::move(tab), hwnd_, kNoWindow);

  if (is_wizard()) {
    AddButton(kIdBack, "< &Back", false, true);
    AddButton(kIdNext, "&Next >", true, true);
    AddButton(kIdFinish, "Finish", false, true);
    AddButton(kIdCancel, "Cancel", false, true);
    ws.Find(hwnd_)->SetDefaultId(kIdNext);
  } else {
    AddButton(kIdOk, "OK", true, true);
    AddButton(kIdCancel, "Cancel", false, true);
    // Apply starts disabled, and UpdateApply enables it once a page reports a change.
    if (!(flags_ & sheet_flags::kNoApplyNow)) AddButton(kIdApply, "&Apply", false, false);
    ws.Find(hwnd_)->SetDefaultId(kIdOk);
  }
  if (flags_ & sheet_flags::kHasHelp) AddButton(kIdHelp, "Help", false, true);

  // An out-of-range start page falls back to the first; for example, SetStartPage(5) with two
  // pages shows page 0.
  const int start = start_page_ >= 0 && start_page_ < page_count() ? start_page_ : 0;
  if (!ShowPage(start)) return false;
  // The first page's set-active handler runs inside ShowPage, so the window's existence is checked
  // again afterwards.
  return ws.Find(hwnd_) != nullptr;
}

// Resets the per-run state so the same sheet object can run more than once.
int PropertySheet::DoModal(Hwnd owner) {
  active_ = kNoItem;
  applied_ = false;
  changed_.clear();
  if (!Build(owner)) {
    if (hwnd_ != kNoWindow) WindowSystem::Get().Destroy(hwnd_);
    return kModalFailed;
  }
  const int result = WindowSystem::Get().RunModal(hwnd_);
  if (hwnd_ != kNoWindow) WindowSystem::Get().Destroy(hwnd_);
  return result;
}

// Clears the handle however the sheet window is destroyed; the hwnd_ checks after page
// notifications rely on this.
void PropertySheet::WindowGone(Hwnd window) {
  if (window != hwnd_) return;
  hwnd_ = kNoWindow;
  active_ = kNoItem;
}

// A page that was never created gets no notification and answers 0, which callers read as going
// ahead.
std::intptr_t PropertySheet::NotifyPage(int index, int code) {
  PropertyPage* p = page(index);
  if (!p || p->hwnd() == kNoWindow) return 0;
  return WindowSystem::Get().SendNotify(p->hwnd(), 0, code, NotifyInfo{}, hwnd_);
}

bool PropertySheet::MayLeaveCurrentPage() {
  // With no active page there is nothing to ask, so leaving is allowed.
  return active_ == kNoItem || NotifyPage(active_, notify::kKillActive) == 0;
}

bool PropertySheet::ShowPage(int index) {
  PropertyPage* p = page(index);
  if (!p || hwnd_ == kNoWindow) return false;
  // Pages are created on first show, which is why apply and reset reach only the pages shown so
  // far.
  if (p->hwnd() == kNoWindow) {
    if (!p->CreateChild(hwnd_)) return false;
  }
  // Hides the previous page first; showing the page that is already active skips the hide.
  if (PropertyPage* old = page(active_); old && old != p) ShowWindow(old->hwnd(), false);
  active_ = index;
  ShowWindow(p->hwnd(), true);
  if (auto* tab = WindowSystem::Get().FindAs<TabControl>(DialogItem(hwnd_, kIdTab))) {
    tab->SetSelection(index);
  }
  if (is_wizard()) {
    // Until the page says otherwise: Back after the first page, Next before the last.
    SetWizardButtons((index > 0 ? wizard_buttons::kBack : 0) |
                     (index + 1 < page_count() ? wizard_buttons::kNext : wizard_buttons::kFinish));
  }
  // Set-active comes after the default wizard buttons, so a SetWizardButtons call from the page
  // overrides them.
  NotifyPage(index, notify::kSetActive);
  return true;
}

bool PropertySheet::SetActivePage(int index) {
  if (!page(index) || hwnd_ == kNoWindow) return false;
  // Choosing the current page again skips the kill-active check.
  if (index == active_) return true;
  return MayLeaveCurrentPage() && ShowPage(index);
}

bool PropertySheet::ApplyAll() {
  for (int i = 0; i < page_count(); ++i) {
    if (page(i)->hwnd() == kNoWindow) continue;  // never shown: nothing to apply
    const std::intptr_t answer = NotifyPage(i, notify::kApply);
    // A page may have closed the sheet while applying; in that case the remaining pages are not
    // notified.
    if (hwnd_ == kNoWindow) return false;
    if (answer != 0) {
      // The refusing page comes to the front, as the user must fix it.
      if (answer == 1 && i != active_) ShowPage(i);
      return false;
    }
  }
  // applied_ survives a later Cancel, so DoModal then returns 1.
  applied_ = true;
  changed_.clear();
  UpdateApply();
  return true;
}

void PropertySheet::OnOk() {
  // Closes with 1 only when the current page may be left and every created page accepted apply.
  if (MayLeaveCurrentPage() && ApplyAll()) Close(1);
}

void PropertySheet::OnApplyNow() {
  if (MayLeaveCurrentPage()) ApplyAll();
}

void PropertySheet::OnCancel() {
  // A nonzero query-cancel answer refuses. Reset then goes to every page but stops if the window
  // is gone, and NotifyPage skips pages that were never created.
  if (active_ != kNoItem && NotifyPage(active_, notify::kQueryCancel) != 0) return;
  for (int i = 0; i < page_count() && hwnd_ != kNoWindow; ++i) NotifyPage(i, notify::kReset);
  Close(applied_ ? 1 : 0);
}

void PropertySheet::OnHelp() {
  if (active_ != kNoItem) NotifyPage(active_, notify::kHelp);
}

// Turns a page's jump answer into an index, or kNoItem when no page has that template id.
int PropertySheet::IndexOfTemplate(std::intptr_t template_id) const {
  for (int i = 0; i < page_count(); ++i) {
    if (static_cast<std::intptr_t>(page(i)->template_id()) == template_id) return i;
  }
  return kNoItem;
}

void PropertySheet::OnBack() {
  const std::intptr_t answer = NotifyPage(active_, notify::kWizardBack);
  if (answer == PropertyPage::kStay || hwnd_ == kNoWindow) return;
  // 0 means the previous page, and any other answer is a template id; for example, 105 with pages
  // 1003 and 105 gives index 1. Going back from page 0 gives -1, which the check below drops.
  const int target = answer == 0 ? active_ - 1 : IndexOfTemplate(answer);
  if (target >= 0) ShowPage(target);
}

void PropertySheet::OnNext() {
  const std::intptr_t answer = NotifyPage(active_, notify::kWizardNext);
  if (answer == PropertyPage::kStay || hwnd_ == kNoWindow) return;
  // Next from the last page gives page_count(), which the range check drops.
  const int target = answer == 0 ? active_ + 1 : IndexOfTemplate(answer);
  if (target >= 0 && target < page_count()) ShowPage(target);
}

void PropertySheet::OnFinish() {
  // Finish sends no apply; the page's finish handler does the work, and a zero answer closes the
  // wizard with 1.
  if (NotifyPage(active_, notify::kWizardFinish) != 0 || hwnd_ == kNoWindow) return;
  applied_ = true;
  Close(1);
}

void PropertySheet::Close(int result) {
  if (hwnd_ != kNoWindow) WindowSystem::Get().EndModal(hwnd_, result);
}

// changed_ is a set, so marking a page twice needs only one unmark to clear it.
void PropertySheet::PageChanged(PropertyPage* page, bool changed) {
  if (changed) changed_.insert(page);
  else changed_.erase(page);
  UpdateApply();
}

void PropertySheet::UpdateApply() {
  // Apply stays enabled while at least one page is marked changed.
  EnableItem(hwnd_, kIdApply, !changed_.empty());
}

void PropertySheet::SetWizardButtons(std::uint32_t buttons) {
  if (!is_wizard() || hwnd_ == kNoWindow) return;
  using namespace wizard_buttons;
  // Finish is shown when the style always shows it or the page asks for it, enabled or disabled.
  // For example, kBack|kFinish without kWizardHasFinish hides Next, shows Finish enabled and makes
  // it the default button.
  const bool finish_shown = (flags_ & sheet_flags::kWizardHasFinish) ||
                            (buttons & (kFinish | kDisabledFinish));
  EnableItem(hwnd_, kIdBack, buttons & kBack);
  EnableItem(hwnd_, kIdNext, buttons & kNext);
  // Without the has-finish style Finish takes Next's place when a page asks for it.
  ShowItem(hwnd_, kIdNext, (flags_ & sheet_flags::kWizardHasFinish) || !finish_shown);
  ShowItem(hwnd_, kIdFinish, finish_shown);
  EnableItem(hwnd_, kIdFinish, (buttons & kFinish) && !(buttons & kDisabledFinish));
  if (Window* w = WindowSystem::Get().Find(hwnd_)) {
    w->SetDefaultId(finish_shown && !(flags_ & sheet_flags::kWizardHasFinish) ? kIdFinish
                                                                                : kIdNext);
  }
}

// The title-bar close acts as Cancel, tab changes go through the kill-active check, and button
// clicks go to their handlers; every other message is answered with 0.
std::intptr_t PropertySheet::DefaultHandler(const Message& m) {
  if (m.kind == MessageKind::kClose) {
    OnCancel();
    return 0;
  }
  if (m.kind == MessageKind::kNotify && m.id == kIdTab) {
    // A nonzero answer keeps the old tab selected, so a page that refuses kill-active keeps its
    // tab.
    if (m.code == notify::kTabSelChanging) return MayLeaveCurrentPage() ? 0 : 1;
    if (m.code == notify::kTabSelChange) ShowPage(m.details().item);
    return 0;
  }
  if (m.kind != MessageKind::kCommand || m.code != command::kClicked) return 0;
  switch (m.id) {
    case kIdOk: OnOk(); break;
    case kIdCancel: OnCancel(); break;
    case kIdApply: OnApplyNow(); break;
    case kIdHelp: OnHelp(); break;
    case kIdBack: OnBack(); break;
    case kIdNext: OnNext(); break;
    case kIdFinish: OnFinish(); break;
    default: break;
  }
  return 0;
}

}  // namespace plat::ui
