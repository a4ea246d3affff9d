/*
 * Toolbar records the buttons a component adds and finds them by command for state changes.
 * Controlbar creates toolbars for components, keeps every created toolbar in created_ and the
 * currently attached ones in attached_. It calls its change callback after each attach, detach,
 * detach-all or forget. ShownButtons flattens the attached toolbars into their visible,
 * non-separator buttons, in attach order and then button order.
 */
#include "console/controlbar.h"

#include <algorithm>

#include "platform/base/text.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

HRESULT Toolbar::AddBitmap(int, ImageBytes bitmap, int, int, std::uint32_t) {
  // The bitmap is only checked for being non-empty. No images are kept.
  return bitmap.empty() ? E_INVALIDARG : S_OK;  // buttons are shown by their texts
}

HRESULT Toolbar::AddButtons(int count, const MmcButton* buttons) {
  // A count of 0 with null buttons is accepted and adds nothing.
  if (count < 0 || (count && !buttons)) return E_INVALIDARG;
  for (int i = 0; i < count; ++i) {
    Button b;
    b.command = buttons[i].idCommand;
    b.separator = (buttons[i].fsType & TBSTYLE_SEP) != 0;
    if (buttons[i].lpButtonText) b.text = Utf16ToUtf8(buttons[i].lpButtonText);
    if (buttons[i].lpTooltipText) b.tooltip = Utf16ToUtf8(buttons[i].lpTooltipText);
    b.enabled = (buttons[i].fsState & TBSTATE_ENABLED) != 0;
    b.hidden = (buttons[i].fsState & TBSTATE_HIDDEN) != 0;
    buttons_.push_back(std::move(b));
  }
  return S_OK;
}

// Here the index counts separators too, unlike the command lookups.
HRESULT Toolbar::DeleteButton(int index) {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return E_INVALIDARG;
  buttons_.erase(buttons_.begin() + index);
  return S_OK;
}

// Separators are never matched. With duplicate commands, the first button wins.
Toolbar::Button* Toolbar::Find(int command) {
  for (Button& b : buttons_)
    if (!b.separator && b.command == command) return &b;
  return nullptr;
}

HRESULT Toolbar::SetButtonState(int command, MmcButtonState state, bool on) {
  Button* b = Find(command);
  if (!b) return E_INVALIDARG;
  // States other than ENABLED and HIDDEN are accepted and ignored.
  if (state == ENABLED) b->enabled = on;
  else if (state == HIDDEN) b->hidden = on;
  return S_OK;
}

HRESULT Toolbar::GetButtonState(int command, MmcButtonState state, bool* on) {
  if (!on) return E_POINTER;
  Button* b = Find(command);
  if (!b) return E_INVALIDARG;
  *on = state == ENABLED ? b->enabled : state == HIDDEN ? b->hidden : false;
  return S_OK;
}

HRESULT Controlbar::Create(MmcControlType type, IExtendControlbar* extension, com::IUnknown** control) {
  if (!control) return E_POINTER;
  *control = nullptr;
  if (type != TOOLBAR) return E_NOTIMPL;  // menu buttons and combo boxes are not offered
  if (!extension) return E_INVALIDARG;
  auto toolbar = com::MakeComObject<Toolbar>(extension);
  created_.push_back(toolbar);
  *control = static_cast<IToolbar*>(toolbar.Get());
  (*control)->AddRef();
  return S_OK;
}

HRESULT Controlbar::Attach(MmcControlType type, com::IUnknown* control) {
  if (type != TOOLBAR || !control) return E_INVALIDARG;
  for (auto& t : created_) {
    // Only toolbars created by this controlbar can be attached. Attaching one twice keeps a single
    // entry but still reports a change.
    if (static_cast<com::IUnknown*>(static_cast<IToolbar*>(t.Get())) == control) {
      if (std::find(attached_.begin(), attached_.end(), t) == attached_.end()) attached_.push_back(t);
      ButtonsChanged();
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

// Any control type is accepted here. A control that is not attached gives E_INVALIDARG and no
// change report.
HRESULT Controlbar::Detach(com::IUnknown* control) {
  for (auto it = attached_.begin(); it != attached_.end(); ++it) {
    if (static_cast<com::IUnknown*>(static_cast<IToolbar*>(it->Get())) == control) {
      attached_.erase(it);
      ButtonsChanged();
      return S_OK;
    }
  }
  return E_INVALIDARG;
}

void Controlbar::DetachAll() {
  attached_.clear();
  ButtonsChanged();
}

void Controlbar::Forget(IExtendControlbar* owner) {
  // The component's toolbars leave both lists, so they can neither be shown nor attached again.
  auto gone = [owner](const com::ComPtr<Toolbar>& t) { return t->owner() == owner; };
  std::erase_if(attached_, gone);
  std::erase_if(created_, gone);
  ButtonsChanged();
}

std::vector<Controlbar::Shown> Controlbar::ShownButtons() const {
  std::vector<Shown> shown;
  for (const auto& t : attached_)
    for (const Toolbar::Button& b : t->buttons())
      if (!b.separator && !b.hidden) shown.push_back({t.Get(), b});
  return shown;
}

}  // namespace mconsole
