#pragma once
// Property sheets and wizards. A sheet shows its pages under tabs with OK, Cancel, Apply (and
// Help); a wizard shows one page at a time with Back, Next, Finish and Cancel.
//
// OK and Apply first ask the current page whether it may be left (kill-active), then send
// apply to every page created so far; a page that refuses keeps the sheet open and becomes the
// current page. Apply is enabled while a page is marked changed. Cancel asks the current page
// (query-cancel) and then tells every created page (reset). Wizard Back/Next ask the current
// page where to go; Finish asks it whether the wizard may end.
//
// DoModal returns 1 when the sheet was closed with OK or Finish or an Apply succeeded before
// it was cancelled, 0 when it was cancelled without any change applied, kModalFailed when it
// could not run.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/message_map.h"
#include "platform/ui/property_page.h"
#include "platform/ui/types.h"

namespace plat::ui {

namespace sheet_flags {
constexpr std::uint32_t kWizardHasFinish = 0x10;  // Finish shown on every wizard page
constexpr std::uint32_t kWizard = 0x20;
constexpr std::uint32_t kNoApplyNow = 0x80;
constexpr std::uint32_t kHasHelp = 0x200;
}  // namespace sheet_flags

// The sheet's own controls.
constexpr std::uint32_t kIdTab = 0x3020;
constexpr std::uint32_t kIdApply = 0x3021;
constexpr std::uint32_t kIdBack = 0x3023;
constexpr std::uint32_t kIdNext = 0x3024;
constexpr std::uint32_t kIdFinish = 0x3025;

class PropertySheet : public MessageMap {
 public:
  explicit PropertySheet(std::string title, std::uint32_t flags = 0);
  ~PropertySheet() override;

  // A page the caller keeps, or one the sheet owns and deletes with itself.
  void AddPage(PropertyPage* page);
  void AddPage(std::unique_ptr<PropertyPage> page);
  int page_count() const { return static_cast<int>(pages_.size()); }
  PropertyPage* page(int index) const;
  void SetStartPage(int index) { start_page_ = index; }

  int DoModal(Hwnd owner = kNoWindow);

  Hwnd hwnd() const { return hwnd_; }
  bool is_wizard() const { return (flags_ & sheet_flags::kWizard) != 0; }
  int active_page() const { return active_; }
  // Switches pages as the program asks (the current page may refuse).
  bool SetActivePage(int index);
  bool applied() const { return applied_; }

  // Called by pages.
  void PageChanged(PropertyPage* page, bool changed);
  void SetWizardButtons(std::uint32_t buttons);

 protected:
  std::intptr_t DefaultHandler(const Message& message) override;
  void WindowGone(Hwnd window) override;

 private:
  struct Entry {
    PropertyPage* page = nullptr;
    std::unique_ptr<PropertyPage> owned;
  };

  bool Build(Hwnd owner);
  void AddButton(std::uint32_t id, const char* text, bool is_default, bool enabled);
  std::intptr_t NotifyPage(int index, int code);
  // Asks the current page whether it may be left.
  bool MayLeaveCurrentPage();
  // Shows a page (creating it on first use) and tells it it is active.
  bool ShowPage(int index);
  // Sends apply to every created page; false when one refused.
  bool ApplyAll();
  void OnOk();
  void OnApplyNow();
  void OnCancel();
  void OnHelp();
  void OnBack();
  void OnNext();
  void OnFinish();
  void Close(int result);
  int IndexOfTemplate(std::intptr_t template_id) const;
  void UpdateApply();

  std::string title_;
  std::uint32_t flags_;
  std::vector<Entry> pages_;
  int start_page_ = 0;
  int active_ = kNoItem;
  Hwnd hwnd_ = kNoWindow;
  bool applied_ = false;
  std::set<PropertyPage*> changed_;
};

}  // namespace plat::ui
