// Web views in the result pane: HTML views, taskpads, and the links followed in them.
#include "console/console.h"

#include "console/view_address.h"
#include "platform/base/text.h"
#include "platform/com/task_memory.h"
#include "platform/resources/module.h"
#include "platform/ui/web_address.h"
#include "platform/ui/window_system.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

namespace {

// The console's own executable path, passed to ParseViewAddress with each view address.
std::string ConsoleProgram() { return res::ModuleFileName(res::MainModule()); }

}  // namespace

// Switches the result pane to the web control, then builds the page according to the parsed
// address kind. Any failure shows a message page with the view and status text instead, and is
// also reported.
void Console::ShowWebView(SnapinSite& site, HScopeItem item, const std::string& view) {
  ui::WebViewControl* web = main_.web();
  if (!web) return;
  main_.ShowList(false);
  const ViewAddress address = ParseViewAddress(view, ConsoleProgram());
  std::string html;
  HRESULT hr = S_OK;
  switch (address.kind) {
    case ViewKind::kTaskpad: {
      com::ComPtr<IExtendTaskPad> taskpad;
      auto object = ScopeDataObject(item, CCT_SCOPE);
      // A taskpad needs the component to implement IExtendTaskPad and needs a data object for the
      // item.
      if (FAILED(site.component.As(&taskpad)) || !taskpad || !object) {
        hr = E_NOINTERFACE;
        break;
      }
      const std::u16string group = Utf8ToUtf16(address.group);
      char16_t* title = nullptr;
      // The scope item's text is the title unless GetTitle returns S_OK with a string.
      std::string title_text = ScopeText(item);
      if (Call([&] { return taskpad->GetTitle(group.c_str(), &title); }) == S_OK && title)
        title_text = Utf16ToUtf8(title);
      com::TaskMemFree(title);
      com::ComPtr<IEnumTASK> tasks;
      hr = Call([&] { return taskpad->EnumTasks(object.Get(), group.c_str(), tasks.Put()); });
      if (FAILED(hr) || !tasks) {
        hr = FAILED(hr) ? hr : E_POINTER;
        break;
      }
      shown_tasks_.clear();
      // Reads at most 1000 tasks, one at a time. It stops at the first call that is not S_OK or
      // that fetches no record.
      for (int guard = 0; guard < 1000; ++guard) {
        MmcTask record;
        std::uint32_t fetched = 0;
        if (Call([&] { return tasks->Next(1, &record, &fetched); }) != S_OK || fetched != 1) break;
        shown_tasks_.push_back(TakeTask(record));
      }
      // The data object and group are kept so that RunTask can hand them back to the snap-in
      // later.
      taskpad_object_ = object;
      taskpad_group_ = address.group;
      html = TaskpadHtml(title_text, shown_tasks_);
      break;
    }
    case ViewKind::kModuleResource:
      hr = LoadModuleHtml(address.module, address.name, &html);
      break;
    case ViewKind::kFile:
      hr = LoadFileView(address.path, &html);
      break;
    case ViewKind::kUnsupported:
      hr = E_INVALIDARG;
      break;
  }
  if (FAILED(hr)) {
    web->SetContent(MessagePage("This view cannot be shown", view + "\n" + StatusMessage(hr)), view);
    ReportFailure(&site, "show the view \"" + view + "\"", hr);
    return;
  }
  web->SetContent(std::move(html), view);
}

void Console::FollowLink(const std::string& address) {
  const int index = TaskIndexOf(address);
  if (index >= 0) {
    RunTask(address);
    return;
  }
  if (address.rfind("res://", 0) == 0) {
    // A link between a module's pages.
    const ViewAddress view = ParseViewAddress(address, ConsoleProgram());
    std::string html;
    if (view.kind == ViewKind::kModuleResource && SUCCEEDED(LoadModuleHtml(view.module, view.name, &html))) {
      main_.web()->SetContent(std::move(html), address);
      return;
    }
  }
  if (ui::IsWebAddress(address)) {
    OpenInBrowser(address);
    return;
  }
  main_.SetStatus("The link " + address + " cannot be followed.");
}

void Console::OpenInBrowser(const std::string& address) {
  ui::Display* display = ui::WindowSystem::Get().display();
  if (!display || !display->OpenAddress(address)) {
    main_.SetStatus(address + " could not be opened: the display has no browser to open it in.");
    return;
  }
  // Only addresses the display actually opened are recorded.
  opened_links_.push_back(address);
  main_.SetStatus("Opened " + address + " in a new browser tab.");
}

void Console::RunTask(const std::string& address) {
  const int index = TaskIndexOf(address);
  // The index is checked against the current task list, which LeaveSelection may have emptied.
  if (index < 0 || index >= static_cast<int>(shown_tasks_.size())) return;
  // The task is copied, so later changes to shown_tasks_ during the calls below cannot affect it.
  const TaskpadTask task = shown_tasks_[index];
  main_.SetStatus(task.help);
  switch (task.action) {
    case MMC_ACTION_ID: {
      SnapinSite* site = ResultOwner();
      com::ComPtr<IExtendTaskPad> taskpad;
      if (!site || FAILED(site->component.As(&taskpad)) || !taskpad) return;
      // The task's command goes to TaskNotify as a 4-byte integer.
      Variant arg{VT_I4, static_cast<std::int32_t>(task.command)};
      Variant param;
      com::ComPtr<IDataObject> object = taskpad_object_;
      const HRESULT hr = Call([&] { return taskpad->TaskNotify(object.Get(), &arg, &param); });
      if (FAILED(hr)) ReportFailure(site, "carry out the task \"" + task.text + "\"", hr);
      break;
    }
    case MMC_ACTION_LINK:
      // A task's address is the snap-in's: a page of its module, or a web address.
      if (TaskIndexOf(task.target) >= 0) {
        main_.SetStatus("The task \"" + task.text + "\" links to no page.");
      } else {
        FollowLink(task.target);
      }
      break;
    default:
      // Taskpad scripts would run in the page; the console runs no snap-in script.
      main_.SetStatus("The task \"" + task.text + "\" is a script, which this console does not run.");
      break;
  }
}

}  // namespace mconsole
