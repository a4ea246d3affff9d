/*
 * Dialog ties a dialog template to a window in the window system and is that window's message map.
 * The template is either given by value or loaded from a module resource the first time it is
 * needed. DoModal, Create and CreateChild all go through Build. Build makes the window and its
 * controls, sends kInitDialog, and may move the focus to the first control that takes the tab key.
 * hwnd_ is the only link to the window: DestroyWindow, and WindowGone when the window system
 * removes it, reset it, so later calls on the object find no window.
 */
#include "platform/ui/dialog.h"

#include "platform/resources/loader.h"
#include "platform/ui/animation_control.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/control_factory.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/static_control.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/web_view_control.h"

namespace plat::ui {

Dialog::Dialog(res::DialogTemplate dialog, std::uint32_t template_id)
    : template_(std::move(dialog)), template_id_(template_id) {}

// Loading is deferred to Template(), so a missing module or resource is only noticed when the
// dialog is built.
Dialog::Dialog(res::Module module, res::ResourceRef id)
    : module_(std::move(module)), resource_(std::move(id)) {
  // Only a numeric resource id becomes template_id_; any other kind of id leaves it 0.
  if (const auto* number = std::get_if<std::uint32_t>(&resource_.id())) template_id_ = *number;
}

Dialog::~Dialog() {
  // The derived object is already gone: its handlers must not hear of the destruction.
  if (Window* w = WindowSystem::Get().Find(hwnd_)) {
    w->set_handler(nullptr);
    WindowSystem::Get().Destroy(hwnd_);
  }
}

const res::DialogTemplate* Dialog::Template() {
  // A failed load leaves template_ empty, so every later call tries to load again.
  if (!template_) {
    res::DialogTemplate loaded;
    if (SUCCEEDED(res::LoadDialog(module_, resource_, &loaded))) template_ = std::move(loaded);
  }
  return template_ ? &*template_ : nullptr;
}

bool Dialog::Build(Hwnd parent, Hwnd owner) {
  // Build refuses while this object already has a window, and when no template can be had. This is
  // how DoModal comes to return kModalFailed for a missing resource.
  if (hwnd_ != kNoWindow || !Template()) return false;
  hwnd_ = BuildDialog(*template_, template_id_, parent, owner, this);
  if (hwnd_ == kNoWindow) return false;
  const Hwnd self = hwnd_;
  WindowSystem& ws = WindowSystem::Get();
  // The init handler's result decides the focus: nonzero asks for the default focus.
  const std::intptr_t focus_first = ws.Send(self, Message{MessageKind::kInitDialog, self});
  // The init handler may have destroyed the window, so it is looked up again before focusing.
  if (focus_first && ws.Find(self)) {
    // Starting from kNoWindow, NextDialogItem steps from the last child to the first, so this
    // finds the first child in order that is a tab stop, visible and enabled.
    if (Hwnd first = NextDialogItem(self, kNoWindow)) SetFocus(first);
  }
  // Success means the window survived the init handler.
  return ws.Find(self) != nullptr;
}

int Dialog::DoModal(Hwnd owner) {
  // A modal dialog is always top-level: no parent, only an owner.
  if (!Build(kNoWindow, owner)) return kModalFailed;
  // Blocks until EndModal gives a result.
  const int result = WindowSystem::Get().RunModal(hwnd_);
  // The window is destroyed here, so after DoModal hwnd() is kNoWindow.
  DestroyWindow();
  return result;
}

bool Dialog::Create(Hwnd owner) {
  if (!Build(kNoWindow, owner)) return false;
  // BuildDialog left the parentless window hidden, so only the template's visible style shows it
  // here.
  if (template_->style & res::style::kVisible) WindowSystem::Get().Show(hwnd_);
  return true;
}

bool Dialog::CreateChild(Hwnd parent) {
  // A child page must have a parent; without one, nothing is built.
  if (parent == kNoWindow) return false;
  return Build(parent, kNoWindow);
}

void Dialog::EndDialog(int result) {
  // Does nothing once the window is gone.
  if (hwnd_ != kNoWindow) WindowSystem::Get().EndModal(hwnd_, result);
}

void Dialog::DestroyWindow() {
  if (hwnd_ != kNoWindow) WindowSystem::Get().Destroy(hwnd_);
  // Cleared even when Destroy found nothing to destroy.
  hwnd_ = kNoWindow;
}

void Dialog::WindowGone(Hwnd window) {
  // Only this dialog's own window clears hwnd_; other windows reported here are ignored.
  if (window == hwnd_) hwnd_ = kNoWindow;
}

std::intptr_t Dialog::DefaultHandler(const Message& message) {
  // An OK or Cancel click ends the modal run, with the button's id as the result.
  if (message.kind == MessageKind::kCommand && message.code == command::kClicked &&
      (message.id == static_cast<std::uint32_t>(kIdOk) ||
       message.id == static_cast<std::uint32_t>(kIdCancel))) {
    EndDialog(static_cast<int>(message.id));
    return 0;
  }
  if (message.kind == MessageKind::kClose && hwnd_ != kNoWindow) {
    // Close becomes a Cancel click command. A Cancel handler registered with OnClicked therefore
    // also decides what closing does, and the branch above is what ends the dialog with kIdCancel.
    WindowSystem::Get().SendCommand(hwnd_, kIdCancel, command::kClicked);
  }
  return 0;
}

// The id is resolved against the current hwnd_ on every call, so a destroyed dialog gives
// kNoWindow.
Hwnd Dialog::Item(std::uint32_t id) const { return DialogItem(hwnd_, id); }
// ItemAs gives nullptr when the child exists but is of another control class.
ButtonControl* Dialog::Button(std::uint32_t id) const { return ItemAs<ButtonControl>(id); }
EditControl* Dialog::Edit(std::uint32_t id) const { return ItemAs<EditControl>(id); }
StaticControl* Dialog::Static(std::uint32_t id) const { return ItemAs<StaticControl>(id); }
ListBoxControl* Dialog::ListBox(std::uint32_t id) const { return ItemAs<ListBoxControl>(id); }
ComboBoxControl* Dialog::ComboBox(std::uint32_t id) const { return ItemAs<ComboBoxControl>(id); }
ListViewControl* Dialog::ListView(std::uint32_t id) const { return ItemAs<ListViewControl>(id); }
TreeViewControl* Dialog::TreeView(std::uint32_t id) const { return ItemAs<TreeViewControl>(id); }
AnimationControl* Dialog::Animation(std::uint32_t id) const {
  return ItemAs<AnimationControl>(id);
}
WebViewControl* Dialog::WebView(std::uint32_t id) const { return ItemAs<WebViewControl>(id); }

bool Dialog::SetItemText(std::uint32_t id, std::string_view text) {
  return plat::ui::SetItemText(hwnd_, id, text);
}
std::string Dialog::ItemText(std::uint32_t id) const { return plat::ui::ItemText(hwnd_, id); }
bool Dialog::EnableItem(std::uint32_t id, bool enable) {
  return plat::ui::EnableItem(hwnd_, id, enable);
}
bool Dialog::IsItemEnabled(std::uint32_t id) const { return IsWindowEnabled(Item(id)); }
bool Dialog::ShowItem(std::uint32_t id, bool show) { return plat::ui::ShowItem(hwnd_, id, show); }
bool Dialog::IsItemVisible(std::uint32_t id) const { return IsWindowVisible(Item(id)); }
bool Dialog::CheckButton(std::uint32_t id, int state) {
  return plat::ui::CheckButton(hwnd_, id, state);
}
int Dialog::IsButtonChecked(std::uint32_t id) const { return plat::ui::IsButtonChecked(hwnd_, id); }
bool Dialog::CheckRadioButton(std::uint32_t first, std::uint32_t last, std::uint32_t check) {
  return plat::ui::CheckRadioButton(hwnd_, first, last, check);
}
bool Dialog::SetTitle(std::string_view title) { return SetWindowText(hwnd_, title); }
std::string Dialog::Title() const { return WindowText(hwnd_); }
bool Dialog::SetFocusItem(std::uint32_t id) { return SetFocus(Item(id)); }
Hwnd Dialog::NextItem(Hwnd control, bool previous) const {
  return NextDialogItem(hwnd_, control, previous);
}
bool Dialog::SetDefaultButton(std::uint32_t id) {
  // Only a live window can take a default id. The id itself is stored unchecked, whether or not
  // such a button exists.
  Window* w = WindowSystem::Get().Find(hwnd_);
  if (!w) return false;
  w->SetDefaultId(id);
  return true;
}

}  // namespace plat::ui
