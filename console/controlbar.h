#pragma once
// IControlbar and IToolbar: the toolbars a component attaches while one of its items is
// selected. The console shows the attached toolbars' buttons in the main window's toolbar row
// and sends their clicks back as MMCN_BTN_CLICK.
#include <functional>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/mmc/snapin_interfaces.h"

namespace mconsole {

class Toolbar : public plat::com::ComObject<plat::mmc::IToolbar> {
 public:
  explicit Toolbar(plat::mmc::IExtendControlbar* owner) : owner_(owner) {}

  HRESULT AddBitmap(int images, plat::mmc::ImageBytes bitmap, int cx, int cy,
                    std::uint32_t mask) override;
  HRESULT AddButtons(int count, const plat::mmc::MmcButton* buttons) override;
  HRESULT DeleteButton(int index) override;
  HRESULT SetButtonState(int command, plat::mmc::MmcButtonState state, bool on) override;
  HRESULT GetButtonState(int command, plat::mmc::MmcButtonState state, bool* on) override;

  struct Button {
    int command = 0;
    std::string text, tooltip;
    bool enabled = true, hidden = false, separator = false;
  };
  const std::vector<Button>& buttons() const { return buttons_; }
  // Who hears the clicks (not held: the component outlives its toolbars' attachment).
  plat::mmc::IExtendControlbar* owner() const { return owner_; }

 private:
  Button* Find(int command);

  plat::mmc::IExtendControlbar* owner_;
  std::vector<Button> buttons_;
};

class Controlbar : public plat::com::ComObject<plat::mmc::IControlbar> {
 public:
  // 'changed' is called whenever the attached buttons change.
  explicit Controlbar(std::function<void()> changed) : changed_(std::move(changed)) {}

  HRESULT Create(plat::mmc::MmcControlType type, plat::mmc::IExtendControlbar* extension,
                 plat::com::IUnknown** control) override;
  HRESULT Attach(plat::mmc::MmcControlType type, plat::com::IUnknown* control) override;
  HRESULT Detach(plat::com::IUnknown* control) override;

  void DetachAll();
  // Drops the toolbars of a component that is going away.
  void Forget(plat::mmc::IExtendControlbar* owner);
  // The visible buttons of the attached toolbars, in order, with their toolbars.
  struct Shown {
    Toolbar* toolbar;
    Toolbar::Button button;
  };
  std::vector<Shown> ShownButtons() const;
  void ButtonsChanged() {
    if (changed_) changed_();
  }

 private:
  std::function<void()> changed_;
  std::vector<plat::com::ComPtr<Toolbar>> created_;
  std::vector<plat::com::ComPtr<Toolbar>> attached_;
};

}  // namespace mconsole
