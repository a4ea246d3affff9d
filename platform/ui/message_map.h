#pragma once
// The handler side of a window: a table of message handlers declared by the class, e.g.
//
//   NewPolicyDlg() : Dialog(...) {
//     OnInitDialog(&NewPolicyDlg::OnInit);
//     OnClicked(kIdOk, &NewPolicyDlg::OnOk);
//     OnNotify(270, notify::kItemChanged, &NewPolicyDlg::OnLinkChanged);
//   }
//
// Entries are tried in the order declared; the first one that matches handles the message.
// Messages nobody declared go to DefaultHandler (dialogs end on OK and Cancel there).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/message.h"

namespace plat::ui {

class MessageMap {
 public:
  MessageMap() = default;
  virtual ~MessageMap() = default;
  MessageMap(const MessageMap&) = delete;
  MessageMap& operator=(const MessageMap&) = delete;

  // Runs the declared handler, or DefaultHandler when none is declared.
  std::intptr_t Dispatch(const Message& message);

  using Handler = std::function<std::intptr_t(const Message&)>;
  // A handler for any message of a kind; id and code of 'kAny' match everything.
  static constexpr std::uint32_t kAnyId = 0xFFFFFFFFu;
  static constexpr int kAnyCode = 0x7FFFFFFF;
  void AddHandler(MessageKind kind, std::uint32_t id, int code, Handler handler);

  // Called by the window system once the window this object handles is gone.
  virtual void WindowGone(Hwnd) {}

 protected:
  virtual std::intptr_t DefaultHandler(const Message&) { return 0; }

  // Init: a bool result of true lets the window system set the focus to the first control.
  template <class D>
  void OnInitDialog(void (D::*fn)()) {
    AddHandler(MessageKind::kInitDialog, kAnyId, kAnyCode, [this, fn](const Message&) {
      (static_cast<D*>(this)->*fn)();
      return std::intptr_t{1};
    });
  }
  template <class D>
  void OnInitDialog(bool (D::*fn)()) {
    AddHandler(MessageKind::kInitDialog, kAnyId, kAnyCode, [this, fn](const Message&) {
      return std::intptr_t{(static_cast<D*>(this)->*fn)() ? 1 : 0};
    });
  }

  // Commands: a button click or menu command (code 0), or a given code.
  template <class D>
  void OnClicked(std::uint32_t id, void (D::*fn)()) {
    OnCommand(id, command::kClicked, fn);
  }
  template <class D>
  void OnCommand(std::uint32_t id, int code, void (D::*fn)()) {
    AddHandler(MessageKind::kCommand, id, code, [this, fn](const Message&) {
      (static_cast<D*>(this)->*fn)();
      return std::intptr_t{0};
    });
  }
  template <class D>
  void OnCommand(std::uint32_t id, int code, void (D::*fn)(const Message&)) {
    AddHandler(MessageKind::kCommand, id, code, [this, fn](const Message& m) {
      (static_cast<D*>(this)->*fn)(m);
      return std::intptr_t{0};
    });
  }
  template <class D>
  void OnSelChange(std::uint32_t id, void (D::*fn)()) {
    OnCommand(id, command::kSelChange, fn);
  }
  template <class D>
  void OnDoubleClick(std::uint32_t id, void (D::*fn)()) {
    OnCommand(id, command::kDoubleClick, fn);
  }
  template <class D>
  void OnEditChange(std::uint32_t id, void (D::*fn)()) {
    OnCommand(id, command::kEditChange, fn);
  }

  // Notifications; the handler's result goes back to the sender (e.g. to veto a change).
  template <class D>
  void OnNotify(std::uint32_t id, int code, void (D::*fn)()) {
    AddHandler(MessageKind::kNotify, id, code, [this, fn](const Message&) {
      (static_cast<D*>(this)->*fn)();
      return std::intptr_t{0};
    });
  }
  template <class D>
  void OnNotify(std::uint32_t id, int code, void (D::*fn)(const NotifyInfo&)) {
    AddHandler(MessageKind::kNotify, id, code, [this, fn](const Message& m) {
      (static_cast<D*>(this)->*fn)(m.details());
      return std::intptr_t{0};
    });
  }
  template <class D>
  void OnNotify(std::uint32_t id, int code, std::intptr_t (D::*fn)(const NotifyInfo&)) {
    AddHandler(MessageKind::kNotify, id, code,
               [this, fn](const Message& m) { return (static_cast<D*>(this)->*fn)(m.details()); });
  }

  template <class D>
  void OnClose(void (D::*fn)()) {
    AddHandler(MessageKind::kClose, kAnyId, kAnyCode, [this, fn](const Message&) {
      (static_cast<D*>(this)->*fn)();
      return std::intptr_t{0};
    });
  }
  template <class D>
  void OnDestroy(void (D::*fn)()) {
    AddHandler(MessageKind::kDestroy, kAnyId, kAnyCode, [this, fn](const Message&) {
      (static_cast<D*>(this)->*fn)();
      return std::intptr_t{0};
    });
  }

 private:
  struct Entry {
    MessageKind kind;
    std::uint32_t id;
    int code;
    Handler handler;
  };
  std::vector<Entry> entries_;
};

}  // namespace plat::ui
