#pragma once
// A dialog: a window built from a dialog template whose messages go to this object's message
// map. Run it modally with DoModal (a nested loop that ends with EndDialog and returns its
// result: kIdOk, kIdCancel, ...) or modeless with Create.
//
//   class NewPolicyDlg : public Dialog {
//    public:
//     explicit NewPolicyDlg(res::DialogTemplate t) : Dialog(std::move(t), 1000) {
//       OnClicked(kIdOk, &NewPolicyDlg::OnOk);
//     }
//     std::string name;
//    private:
//     void OnOk() { name = ItemText(206); EndDialog(kIdOk); }
//   };
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/module.h"
#include "platform/resources/resource_types.h"
#include "platform/ui/message_map.h"
#include "platform/ui/types.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

class AnimationControl;
class ButtonControl;
class ComboBoxControl;
class EditControl;
class ListBoxControl;
class ListViewControl;
class StaticControl;
class TreeViewControl;
class WebViewControl;

class Dialog : public MessageMap {
 public:
  // A template given as a value; 'template_id' is its resource number (automation finds
  // windows by it).
  explicit Dialog(res::DialogTemplate dialog, std::uint32_t template_id = 0);
  // A dialog resource of a module, loaded when the dialog is created (a module without it
  // makes DoModal fail with kModalFailed).
  Dialog(res::Module module, res::ResourceRef id);
  ~Dialog() override;

  // Runs the dialog modally, owned by 'owner' (disabled meanwhile). Returns the EndDialog
  // result, or kModalFailed when the dialog could not be made or the display failed.
  int DoModal(Hwnd owner = kNoWindow);
  // Creates the dialog modeless (shown when the template has the visible style).
  bool Create(Hwnd owner = kNoWindow);
  // Creates the dialog as a child window (a property page inside its sheet).
  bool CreateChild(Hwnd parent);
  // Ends a modal run with 'result' (in the init handler too: the dialog is then never shown).
  void EndDialog(int result);
  void DestroyWindow();

  Hwnd hwnd() const { return hwnd_; }
  std::uint32_t template_id() const { return template_id_; }

  // Controls by id; nullptr when there is no such control of that kind.
  Hwnd Item(std::uint32_t id) const;
  template <class C>
  C* ItemAs(std::uint32_t id) const {
    return WindowSystem::Get().FindAs<C>(Item(id));
  }
  ButtonControl* Button(std::uint32_t id) const;
  EditControl* Edit(std::uint32_t id) const;
  StaticControl* Static(std::uint32_t id) const;
  ListBoxControl* ListBox(std::uint32_t id) const;
  ComboBoxControl* ComboBox(std::uint32_t id) const;
  ListViewControl* ListView(std::uint32_t id) const;
  TreeViewControl* TreeView(std::uint32_t id) const;
  AnimationControl* Animation(std::uint32_t id) const;
  WebViewControl* WebView(std::uint32_t id) const;

  bool SetItemText(std::uint32_t id, std::string_view text);
  std::string ItemText(std::uint32_t id) const;
  bool EnableItem(std::uint32_t id, bool enable);
  bool IsItemEnabled(std::uint32_t id) const;
  bool ShowItem(std::uint32_t id, bool show);
  bool IsItemVisible(std::uint32_t id) const;
  bool CheckButton(std::uint32_t id, int state);
  int IsButtonChecked(std::uint32_t id) const;
  bool CheckRadioButton(std::uint32_t first, std::uint32_t last, std::uint32_t check);
  bool SetTitle(std::string_view title);
  std::string Title() const;
  bool SetFocusItem(std::uint32_t id);
  Hwnd NextItem(Hwnd control, bool previous = false) const;
  // The button Enter presses.
  bool SetDefaultButton(std::uint32_t id);

 protected:
  // The template, loaded on first use; nullptr when it cannot be loaded.
  const res::DialogTemplate* Template();
  // OK and Cancel end the dialog with their ids; closing the window is Cancel.
  std::intptr_t DefaultHandler(const Message& message) override;
  void WindowGone(Hwnd window) override;

 private:
  bool Build(Hwnd parent, Hwnd owner);

  std::optional<res::DialogTemplate> template_;
  res::Module module_;
  res::ResourceRef resource_{0u};
  std::uint32_t template_id_ = 0;
  Hwnd hwnd_ = kNoWindow;
};

}  // namespace plat::ui
