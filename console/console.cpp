// The console's lifetime, its snap-ins and how it tells the user of a snap-in's failure.
#include "console/console.h"

#include "console/console_api.h"
#include "console/console_verbs.h"
#include "console/controlbar.h"
#include "console/result_pane.h"
#include "console/snapin_catalog.h"
#include "platform/base/text.h"
#include "platform/com/activation.h"
#include "platform/mmc/stream.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_system.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

// link_ is declared before main_, so it exists when main_ is built. Pointing it at this console
// lets the COM objects given to snap-ins reach back here.
Console::Console() : link_(std::make_shared<ConsoleLink>()), main_(*this) {
  link_->console = this;
  tree_images_ = std::make_shared<ImageStore>();
  // Pushes the shared tree image list to the tree view, but only once the main window has built
  // it.
  tree_images_->apply = [this](const ui::ImageList& list) {
    if (auto* tree = main_.tree()) tree->SetImageList(ui::ImageListKind::kSmall, list);
  };
  result_ = com::MakeComObject<ResultPane>(link_);
  verbs_ = com::MakeComObject<ConsoleVerbs>();
  controlbar_ = com::MakeComObject<Controlbar>([this] { UpdateToolbar(); });
}

// closing_ is set before the snap-ins are torn down. The link is cleared last, so console objects
// still held by snap-ins then find no console and fail their calls.
Console::~Console() {
  closing_ = true;
  ClearDocument();
  main_.DestroyWindow();
  link_->console = nullptr;
}

// The window must exist before a file is opened into it. When OpenFile fails its false is
// returned, but the window stays shown.
bool Console::Start(const std::optional<std::filesystem::path>& file) {
  if (!main_.Build(kUntitledConsole)) return false;
  UpdateTitle();
  main_.Show();
  if (file) return OpenFile(*file);
  return true;
}

int Console::Run() {
  // Pumps input until running() turns false, which happens when the main window's handle becomes
  // kNoWindow.
  ui::WindowSystem::Get().RunUntil([this] { return !running(); });
  return 0;
}

SnapinSite* Console::FindSnapin(int snapin_id) const {
  for (const auto& s : snapins_)
    if (s->id == snapin_id) return s.get();
  return nullptr;
}

SnapinSite* Console::ResultOwner() const {
  const ScopeEntry* entry = FindScopeEntry(selected_);
  return entry ? FindSnapin(entry->snapin) : nullptr;
}

// Creates one image-list object per snap-in id on first request, all over the same tree images.
// DestroySnapin drops it.
ImageListObject* Console::ScopeImagesFor(SnapinSite& site) {
  auto& images = scope_images_[site.id];
  if (!images) images = com::MakeComObject<ImageListObject>(tree_images_);
  return images.Get();
}

int Console::ShowMessage(const std::u16string& text, const std::u16string& title,
                         std::uint32_t style) {
  return ui::MessageBox(ui::WindowSystem::Get().ActiveWindow(), text, title, style);
}

void Console::SetStatusText(const std::string& text) { main_.SetStatus(text); }

// For a site named "Disk" and what "start" the text begins: The snap-in "Disk" could not start.
// After that come the status message and its formatted code.
void Console::ReportFailure(const SnapinSite* site, const std::string& what, HRESULT hr) {
  const std::string who = site ? "The snap-in \"" + site->name + "\"" : std::string("The snap-in");
  const std::string text = who + " could not " + what + ".\n" + StatusMessage(hr) + " (" +
                           FormatStatus(hr) + ")";
  ui::MessageBox(ui::WindowSystem::Get().ActiveWindow(), text, kConsoleCaption,
                 ui::mb::kOk | ui::mb::kIconError);
}

// Registration lookup, creation, component data, Initialize, then restore or wizard, component,
// its Initialize, controlbar, and finally the static node. Until the site is pushed into snapins_,
// an early return frees it through 'owned'.
HRESULT Console::AddSnapin(const Guid& clsid, const std::vector<std::uint8_t>* stream) {
  std::optional<RegisteredSnapin> registered = FindRegisteredSnapin(clsid);
  if (!registered) {
    const HRESULT hr = REGDB_E_CLASSNOTREG;
    ui::MessageBox(ui::WindowSystem::Get().ActiveWindow(),
                   "The snap-in " + clsid.ToString() + " is not registered on this computer.",
                   kConsoleCaption, ui::mb::kOk | ui::mb::kIconError);
    return hr;
  }
  auto owned = std::make_unique<SnapinSite>();
  SnapinSite& site = *owned;
  // The counter only goes up here, so ids are not reused while this console lives.
  site.id = next_snapin_id_++;
  site.clsid = clsid;
  site.name = registered->name;

  com::ComPtr<com::IUnknown> object;
  HRESULT hr = Call([&] { return com::CreateInstance(clsid, nullptr, com::IUnknown::kIid, object.PutVoid()); });
  if (FAILED(hr)) {
    ReportFailure(&site, "be created", hr);
    return hr;
  }
  hr = Call([&] { return object.As(&site.data); });
  // A successful As that leaves the pointer null is treated as E_NOINTERFACE.
  if (FAILED(hr) || !site.data) {
    hr = FAILED(hr) ? hr : E_NOINTERFACE;
    ReportFailure(&site, "be used as a snap-in (it offers no component data interface)", hr);
    return hr;
  }
  // From here a failure must go through drop, which destroys the snap-in and erases its
  // unique_ptr. 'site' is dangling afterwards.
  snapins_.push_back(std::move(owned));
  auto drop = [&](HRESULT status) {
    DestroySnapin(site);
    std::erase_if(snapins_, [&](const auto& s) { return s.get() == &site; });
    return status;
  };

  site.data_console = com::MakeComObject<ConsoleApi>(link_, site.id);
  hr = Call([&] { return site.data->Initialize(static_cast<IConsole2*>(site.data_console.Get())); });
  if (FAILED(hr)) {
    ReportFailure(&site, "start", hr);
    return drop(hr);
  }
  com::ComPtr<IPersistStream> persist;
  com::ComPtr<IPersistStreamInit> persist_init;
  // IPersistStream is tried first, then IPersistStreamInit. If neither is offered, hr keeps
  // Initialize's success and nothing is reported. A load failure is reported, but the snap-in is
  // kept.
  if (stream) {
    if (SUCCEEDED(site.data.As(&persist)) && persist) {
      com::ComPtr<IStream> in;
      hr = CreateMemoryStream(*stream, in.Put());
      if (SUCCEEDED(hr)) hr = Call([&] { return persist->Load(in.Get()); });
    } else if (SUCCEEDED(site.data.As(&persist_init)) && persist_init) {
      com::ComPtr<IStream> in;
      hr = CreateMemoryStream(*stream, in.Put());
      if (SUCCEEDED(hr)) hr = Call([&] { return persist_init->Load(in.Get()); });
    }
    // The snap-in stays: it says itself what it could not restore.
    if (FAILED(hr)) ReportFailure(&site, "read its saved settings", hr);
  } else {
    // The result of InitNew is ignored. The wizard's S_FALSE means the user cancelled, and the
    // snap-in is dropped without a message.
    if (SUCCEEDED(site.data.As(&persist_init)) && persist_init) Call([&] { return persist_init->InitNew(); });
    hr = RunSnapinManagerWizard(site);
    if (hr == S_FALSE) return drop(S_FALSE);  // the user cancelled the wizard
    if (FAILED(hr)) {
      ReportFailure(&site, "be added", hr);
      return drop(hr);
    }
  }
  hr = Call([&] { return site.data->CreateComponent(site.component.Put()); });
  // A success that hands back no component counts as a failure.
  if (SUCCEEDED(hr) && !site.component) hr = E_POINTER;
  if (FAILED(hr)) {
    ReportFailure(&site, "create its view", hr);
    return drop(hr);
  }
  site.component_console = com::MakeComObject<ConsoleApi>(link_, site.id);
  hr = Call([&] { return site.component->Initialize(static_cast<IConsole2*>(site.component_console.Get())); });
  if (FAILED(hr)) {
    ReportFailure(&site, "start its view", hr);
    return drop(hr);
  }
  // A controlbar is optional. Only components that offer one are attached to the console's
  // controlbar.
  if (SUCCEEDED(site.component.As(&site.controlbar)) && site.controlbar) {
    Call([&] { return site.controlbar->SetControlbar(controlbar_.Get()); });
  }

  // The static node: its text called back, its pictures from the About object.
  ui::TreeViewControl* tree = main_.tree();
  if (!tree) return drop(E_UNEXPECTED);
  ScopeEntry entry;
  entry.snapin = site.id;
  entry.text_callback = true;
  entry.text = site.name;
  SnapinAboutInfo about;
  // Images are added only when the About object reads and has a small image; otherwise both
  // indexes stay 0. The open image reuses the closed one when it is missing or equal, so a second
  // copy is not added.
  if (registered->about && SUCCEEDED(ReadAboutInfo(*registered->about, &about)) &&
      !about.small_image.empty()) {
    entry.image = tree_images_->list.Add(about.small_image, about.mask);
    entry.open_image = about.small_open_image.empty() || about.small_open_image == about.small_image
                           ? entry.image
                           : tree_images_->list.Add(about.small_open_image, about.mask);
    tree_images_->apply(tree_images_->list);
  }
  const ui::TreeItem item = tree->InsertItem(ui::kTreeRoot, ui::kTreeLast, site.name, entry.image,
                                             entry.open_image);
  // The item's data is its own handle, the same key scope_ uses.
  tree->SetItemData(item, static_cast<std::intptr_t>(item));
  tree->SetChildrenHint(item, true);
  // With text_callback set, RefreshScopeText asks the snap-in for the text. site.name is kept as
  // the fixed text.
  site.static_item = static_cast<HScopeItem>(item);
  scope_[site.static_item] = entry;
  RefreshScopeText(site.static_item);
  // Marks the document changed, so saving is offered.
  changed_ = true;
  UpdateTitle();
  return S_OK;
}

// Leaves snapins_ untouched; callers erase the site afterwards. The selection is moved off the
// snap-in's items before they go, so the result pane is left first.
void Console::DestroySnapin(SnapinSite& site) {
  if (site.static_item) {
    if (const ScopeEntry* sel = FindScopeEntry(selected_); sel && sel->snapin == site.id) {
      if (auto* tree = main_.tree()) tree->SelectItem(0);
      OnTreeSelection(0);
    }
    RemoveScopeEntries(site.static_item, true);
    if (auto* tree = main_.tree()) tree->DeleteItem(static_cast<ui::TreeItem>(site.static_item));
    site.static_item = 0;
  }
  // The paste source is forgotten only when its scope entry was among those removed.
  if (copied_ && !FindScopeEntry(copied_)) copied_ = 0;
  if (site.controlbar) {
    controlbar_->Forget(site.controlbar.Get());
    Call([&] { return site.controlbar->SetControlbar(nullptr); });
    site.controlbar.Reset();
  }
  // The component is destroyed before the component data. The pointers are released only after
  // both Destroy calls.
  if (site.component) Call([&] { return site.component->Destroy(0); });
  if (site.data) Call([&] { return site.data->Destroy(); });
  site.component.Reset();
  site.data.Reset();
  site.component_console.Reset();
  site.data_console.Reset();
  scope_images_.erase(site.id);
}

bool Console::RemoveSnapin(int snapin_id) {
  SnapinSite* site = FindSnapin(snapin_id);
  if (!site) return false;
  DestroySnapin(*site);
  std::erase_if(snapins_, [&](const auto& s) { return s.get() == site; });
  changed_ = true;
  UpdateTitle();
  return true;
}

// Snap-ins are destroyed from the last added to the first. Each site stays in the vector until its
// own teardown is done.
void Console::ClearDocument() {
  selected_ = 0;
  LeaveSelection();
  while (!snapins_.empty()) {
    DestroySnapin(*snapins_.back());
    snapins_.pop_back();
  }
  scope_.clear();
  if (auto* tree = main_.tree()) tree->DeleteAllItems();
  // A fresh 16 by 16 list, pushed to the tree only when the tree exists.
  tree_images_->list = ui::ImageList(16, 16);
  if (main_.tree()) tree_images_->apply(tree_images_->list);
  copied_ = 0;
  changed_ = false;
}

void Console::UpdateTitle() {
  // For a file "reports/My.msc" the title is "My - Console"; a new console uses kUntitledConsole.
  if (main_.hwnd() == ui::kNoWindow) return;
  const std::string name = file_.empty() ? kUntitledConsole : file_.stem().string();
  if (ui::Window* w = ui::WindowSystem::Get().Find(main_.hwnd())) w->SetText(name + " - Console");
}

}  // namespace mconsole
