/*
 * Tests the window system through a RecordingDisplay, which installs itself as the display, logs
 * each display call as a string and plays scripted input. Each WaitForInput pops one script step.
 * The step may check the log or act on dialogs, then return an event; an empty script reports the
 * display gone. The tests cover publishing and coalescing, input filtering under a modal dialog,
 * nested modal runs ending when the display goes away, handlers destroying their own window,
 * modeless loops, work posted from other threads and nested busy cursors.
 */
#include "platform/ui/window_system.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <thread>

#include "platform/ui/dialog.h"
#include "platform/ui/dialog_items.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/wait_cursor.h"

namespace plat::ui {
namespace {

using namespace plat::ui::test;

// A display that records what it is told and plays scripted input.
class RecordingDisplay : public Display {
 public:
  // Saves the display that was set before, so the destructor can restore it.
  RecordingDisplay() { previous_ = WindowSystem::Get().SetDisplay(this); }
  ~RecordingDisplay() override {
    // Windows are destroyed while this display is still set, so a test's leftover windows never
    // reach the previous display.
    WindowSystem::Get().DestroyAll();
    WindowSystem::Get().SetDisplay(previous_);
  }

  void WindowCreated(const Window& w) override { log.push_back("created " + Name(w)); }
  void WindowChanged(const Window& w) override { log.push_back("changed " + Name(w)); }
  void WindowDestroyed(Hwnd h) override { log.push_back("destroyed " + std::to_string(h)); }
  // Only the stack depth is recorded; the active window is ignored.
  void StackChanged(const std::vector<Hwnd>& modal, Hwnd) override {
    modal_depths.push_back(modal.size());
  }
  void BusyChanged(bool busy) override { log.push_back(busy ? "busy" : "idle"); }
  InputWait WaitForInput(InputEvent& event) override {
    ++waits;
    // An empty script returns kGone. PumpOne then returns false, and every modal loop still
    // running ends with kModalFailed.
    if (script.empty()) return InputWait::kGone;
    auto step = std::move(script.front());
    script.pop_front();
    return step(event);
  }

  // Top-level windows are logged by caption and controls by id, as in "created Publish" or
  // "changed 101".
  static std::string Name(const Window& w) {
    return w.is_top_level() ? w.text() : std::to_string(w.id());
  }

  std::vector<std::string> log;
  std::vector<std::size_t> modal_depths;
  std::deque<std::function<InputWait(InputEvent&)>> script;
  int waits = 0;

 private:
  Display* previous_;
};

// Fills in the event the display hands back and reports that an event is ready.
InputWait Send(InputEvent& out, InputEvent in) {
  out = in;
  return InputWait::kEvent;
}

TEST(WindowSystem, PublishesAWindowOnceAndCoalescesLaterChanges) {
  RecordingDisplay display;
  LoggingDialog dlg(SampleTemplate("Publish"));
  // Changes made here, before the dialog is shown, are not logged on their own: Publish drops them
  // because the first WindowCreated covers them.
  dlg.on_init = [](LoggingDialog& d) {
    d.SetItemText(kName, "during init");  // part of the first picture
    d.ListBox(kSortedList)->AddString("x");
  };
  // The first wait comes after Show and the flush, so the log must hold the single creation entry.
  display.script.push_back([&](InputEvent& e) {
    EXPECT_EQ(display.log, std::vector<std::string>{"created Publish"});
    display.log.clear();
    dlg.SetItemText(kName, "one");
    dlg.SetItemText(kName, "two");
    dlg.ListBox(kSortedList)->AddString("y");
    return Send(e, InputEvent{InputKind::kClick, dlg.Item(kAction)});
  });
  display.script.push_back([&](InputEvent& e) {
    EXPECT_EQ(display.log, (std::vector<std::string>{"changed 101", "changed 140"}))
        << "one update per changed control before the next wait";
    display.log.clear();
    return Send(e, InputEvent{InputKind::kClick, dlg.Item(kIdOk)});
  });
  // The OK click ends the run with kIdOk. The log then holds only what the dialog's teardown sent.
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  ASSERT_EQ(display.log.size(), 1u);
  // rfind with a start position of 0 returns 0 only when the entry begins with the prefix.
  EXPECT_EQ(display.log[0].rfind("destroyed ", 0), 0u) << "one message for the window and its controls";
  // The first stack report comes from Show with the dialog pushed; the last comes after the run
  // ends.
  EXPECT_EQ(display.modal_depths.front(), 1u);
  EXPECT_EQ(display.modal_depths.back(), 0u);
}

TEST(WindowSystem, ChildrenAddedToAShownWindowArePublishedOnce) {
  RecordingDisplay display;
  Dialog dlg(SmallTemplate("Frame"));
  ASSERT_TRUE(dlg.Create());
  WindowSystem::Get().Show(dlg.hwnd());
  auto list = std::make_unique<ListBoxControl>();
  list->Init(900, kVisibleChild, 0, Rect{}, "");
  // Added after Show, so it goes to created_. The AddString after it marks a change that
  // FlushChanges skips, because the list goes out whole.
  const Hwnd h = WindowSystem::Get().Add(std::move(list), dlg.hwnd(), kNoWindow);
  WindowSystem::Get().FindAs<ListBoxControl>(h)->AddString("item");
  WindowSystem::Get().FlushChanges();
  EXPECT_EQ(display.log, (std::vector<std::string>{"created Frame", "created 900"}));
  display.log.clear();
  // The list was already flushed, so it is not in created_ and its removal is reported.
  DestroyWindow(h);
  EXPECT_EQ(display.log, std::vector<std::string>{"destroyed " + std::to_string(h)});
}

TEST(WindowSystem, InputFromTheDisplayIsCheckedBeforeAnythingHappens) {
  RecordingDisplay display;
  LoggingDialog owner(SampleTemplate("Owner"));
  ASSERT_TRUE(owner.Create());
  WindowSystem::Get().Show(owner.hwnd());
  LoggingDialog modal(SmallTemplate("Modal"));
  const Hwnd owner_button = owner.Item(kAction);
  // Refused: the owner's top-level window is not the innermost modal window while the modal dialog
  // runs.
  display.script.push_back([&](InputEvent& e) { return Send(e, InputEvent{InputKind::kClick, owner_button}); });
  // Refused because no window has this handle.
  display.script.push_back([&](InputEvent& e) { return Send(e, InputEvent{InputKind::kClick, 0xDEAD}); });
  display.script.push_back([&](InputEvent& e) {
    // Also behind the modal dialog, so it is refused before the list sees the negative index.
    InputEvent bad{InputKind::kSelect, owner.Item(kSortedList)};
    bad.items = {-5};
    return Send(e, bad);
  });
  display.script.push_back([&](InputEvent& e) { return Send(e, InputEvent{InputKind::kClick, modal.Item(kIdOk)}); });
  owner.log.clear();
  // Passing the owner makes RunModal disable it for the run and enable it again afterwards.
  EXPECT_EQ(modal.DoModal(owner.hwnd()), kIdOk);
  EXPECT_TRUE(owner.log.empty()) << "the owner took no input while the modal dialog ran";
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  // Bad items are refused on an enabled list too.
  InputEvent bad{InputKind::kSelect, owner.Item(kSortedList)};
  // With no modal run this event reaches the list, and the expectation is that the list refuses it
  // itself.
  bad.items = {3};
  EXPECT_FALSE(WindowSystem::Get().DeliverInput(bad));
}

TEST(WindowSystem, ADisplayThatGoesAwayEndsEveryModalRun) {
  RecordingDisplay display;
  struct Outer : Dialog {
    Outer() : Dialog([] {
      auto t = SmallTemplate("Outer");
      t.controls.push_back(test::Button(kAction, "&Action"));
      return t;
    }()) {
      OnClicked(kAction, &Outer::OnAction);
    }
    // Starts a nested modal run from inside a click handler, while the outer run is inside
    // PumpOne.
    void OnAction() { inner_result = Dialog(SmallTemplate("Inner")).DoModal(hwnd()); }
    int inner_result = 0;
  } outer;
  // Only one step is scripted: the click that opens the inner dialog.
  display.script.push_back(
      [&](InputEvent& e) { return Send(e, InputEvent{InputKind::kClick, outer.Item(kAction)}); });
  // Then the script is empty: the display is gone for the inner and the outer run.
  EXPECT_EQ(outer.DoModal(), kModalFailed);
  // The inner run sees kGone first. The outer loop's next PumpOne gets kGone too.
  EXPECT_EQ(outer.inner_result, kModalFailed);
  EXPECT_TRUE(WindowSystem::Get().ModalStack().empty());
  // The expectation is that no top-level window outlives the two failed runs.
  EXPECT_TRUE(WindowSystem::Get().TopLevelWindows().empty());
}

TEST(WindowSystem, AHandlerMayDestroyItsOwnWindowDuringInput) {
  RecordingDisplay display;
  struct SelfClosing : Dialog {
    SelfClosing() : Dialog(SampleTemplate("Self")) {
      OnSelChange(kSortedList, &SelfClosing::OnPick);
    }
    // Destroys the dialog from inside its own selection handler, during DeliverInput. The
    // graveyard keeps the list control alive until HandleInput returns.
    void OnPick() { DestroyWindow(); }
  } dlg;
  ASSERT_TRUE(dlg.Create());
  WindowSystem::Get().Show(dlg.hwnd());
  dlg.ListBox(kSortedList)->AddString("a");
  InputEvent pick{InputKind::kDoubleClick, dlg.Item(kSortedList)};
  pick.item = 0;
  // The double click is expected to be accepted and to reach OnPick through the selection
  // notification.
  EXPECT_TRUE(WindowSystem::Get().DeliverInput(pick));
  // After the destroy, the dialog object is expected to hold no handle.
  EXPECT_EQ(dlg.hwnd(), kNoWindow);
  EXPECT_TRUE(WindowSystem::Get().TopLevelWindows().empty());
}

TEST(WindowSystem, RunUntilServesModelessWindows) {
  RecordingDisplay display;
  LoggingDialog frame(SampleTemplate("Console"));
  ASSERT_TRUE(frame.Create());
  WindowSystem::Get().Show(frame.hwnd());
  display.script.push_back([&](InputEvent& e) { return Send(e, InputEvent{InputKind::kClick, frame.Item(kAction)}); });
  display.script.push_back([&](InputEvent& e) { return Send(e, InputEvent{InputKind::kClick, frame.Item(kAction)}); });
  int clicks = 0;
  // The predicate is tested before each pump. After the two scripted clicks it finds two command
  // entries and returns true without waiting a third time.
  const bool served = WindowSystem::Get().RunUntil([&] {
    clicks = static_cast<int>(std::count(frame.log.begin(), frame.log.end(), "command 202 0"));
    return clicks == 2;
  });
  EXPECT_TRUE(served);
  // The script is now empty, so the first pump returns false.
  EXPECT_FALSE(WindowSystem::Get().RunUntil([] { return false; })) << "the display is gone";
}

TEST(WindowSystem, WorkPostedByOtherThreadsRunsOnTheLoopsThreadInOrderBeforeInput) {
  RecordingDisplay display;
  LoggingDialog dlg(SampleTemplate("Search GPO"));
  std::vector<std::string> done;
  std::vector<std::thread::id> ran_on;
  // Both tasks are queued before the dialog runs, because the worker is joined first.
  std::thread worker([&] {
    for (const char* step : {"first", "second"})
      WindowSystem::Get().Post([&, step] {
        done.push_back(step);
        ran_on.push_back(std::this_thread::get_id());
      });
  });
  worker.join();
  // The posted work runs in the dialog's loop before it waits for input; the last task ends it.
  WindowSystem::Get().Post([&] { dlg.EndDialog(kIdOk); });
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  EXPECT_EQ(done, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(ran_on, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
  // Zero waits shows the run ended on posted work alone, never asking the display for input.
  EXPECT_EQ(display.waits, 0);
}

TEST(WindowSystem, RunPostedUntilWaitsForAnotherThreadsWorkWithoutInput) {
  RecordingDisplay display;
  bool arrived = false;
  // The task may arrive before or after RunPostedUntil starts; either way it is woken and sees the
  // flag.
  std::thread worker([&] { WindowSystem::Get().Post([&] { arrived = true; }); });
  EXPECT_TRUE(WindowSystem::Get().RunPostedUntil([&] { return arrived; }, std::chrono::seconds(10)));
  worker.join();
  // With nothing posted, each round waits on the queue until the 20 ms deadline passes.
  EXPECT_FALSE(WindowSystem::Get().RunPostedUntil([] { return false; }, std::chrono::milliseconds(20)))
      << "nothing else comes: the wait ends at its timeout";
  // RunPostedUntil never asks the display for input.
  EXPECT_EQ(display.waits, 0);
}

TEST(WaitCursor, NestedObjectsShowBusyOnce) {
  RecordingDisplay display;
  {
    WaitCursor outer;
    {
      // The nested object only raises the count; the display already shows busy.
      WaitCursor inner;
      EXPECT_TRUE(WindowSystem::Get().busy());
    }
    EXPECT_TRUE(WindowSystem::Get().busy());
    // Restore ends the outer object's busy state early. The log holds just one busy and one idle,
    // so the outer object's end adds nothing.
    outer.Restore();
    EXPECT_FALSE(WindowSystem::Get().busy());
  }
  EXPECT_EQ(display.log, (std::vector<std::string>{"busy", "idle"}));
}

}  // namespace
}  // namespace plat::ui
