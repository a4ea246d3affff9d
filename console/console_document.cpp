// The console document: console files, saving, asking to save, closing.
#include "console/console.h"

#include "console/add_snapin_dialog.h"
#include "console/console_file.h"
#include "console/file_name_dialog.h"
#include "platform/mmc/stream.h"
#include "platform/ui/message_box.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

// Dirty when changed_ is set or when any snap-in whose data object offers IPersistStream answers
// IsDirty with exactly S_OK; S_FALSE, failures and snap-ins without IPersistStream all count as
// clean.
bool Console::IsDirty() {
  if (changed_) return true;
  for (const auto& site : snapins_) {
    com::ComPtr<IPersistStream> persist;
    if (SUCCEEDED(site->data.As(&persist)) && persist &&
        Call([&] { return persist->IsDirty(); }) == S_OK)
      return true;
  }
  return false;
}

// Builds the whole content in snapins_ order first and writes it in one call. Each IPersistStream
// snap-in saves into a fresh memory stream with clear-dirty set; others get an entry with no
// stream. Only after the file is written does the console adopt the path, clear changed_ and
// retitle.
bool Console::WriteFile(const std::filesystem::path& file) {
  ConsoleFileContent content;
  for (const auto& site : snapins_) {
    ConsoleFileSnapin entry;
    entry.clsid = site->clsid;
    entry.name = site->name;
    com::ComPtr<IPersistStream> persist;
    if (SUCCEEDED(site->data.As(&persist)) && persist) {
      com::ComPtr<IStream> stream;
      HRESULT hr = CreateMemoryStream({}, stream.Put());
      if (SUCCEEDED(hr)) hr = Call([&] { return persist->Save(stream.Get(), true); });
      std::vector<std::uint8_t> bytes;
      if (SUCCEEDED(hr)) hr = ReadWholeStream(stream.Get(), &bytes);
      if (FAILED(hr)) {
        // Nothing is written: a console file without a snap-in's state would lose it.
        ReportFailure(site.get(), "save its settings", hr);
        return false;
      }
      entry.stream = std::move(bytes);
    }
    content.snapins.push_back(std::move(entry));
  }
  const HRESULT hr = WriteConsoleFile(file, content);
  if (FAILED(hr)) {
    ui::MessageBox(main_.hwnd(), "The console could not be saved to " + file.string() + ".\n" + StatusMessage(hr),
                   kConsoleCaption, ui::mb::kOk | ui::mb::kIconError);
    return false;
  }
  file_ = file;
  changed_ = false;
  UpdateTitle();
  return true;
}

bool Console::SaveFile(const std::filesystem::path& file) { return WriteFile(file); }

void Console::ChooseSave() {
  // An untitled console goes through Save As so the user picks a name first.
  if (file_.empty()) {
    ChooseSaveAs();
  } else {
    WriteFile(file_);
  }
}

void Console::ChooseSaveAs() {
  if (auto file = AskFileName(kSaveAsTitle, file_.string(), main_.hwnd())) WriteFile(*file);
}

void Console::ChooseOpen() {
  if (!QuerySave()) return;
  if (auto file = AskFileName(kOpenTitle, "", main_.hwnd())) OpenFile(*file);
}

// True means the caller may go on and discard the document: nothing to save, the user said No, or
// the save worked. False on Cancel or any other answer, a cancelled file dialog or a failed save.
bool Console::QuerySave() {
  // An empty, unchanged console skips asking each snap-in.
  if (snapins_.empty() && !changed_) return true;
  if (!IsDirty()) return true;
  const std::string name = file_.empty() ? kUntitledConsole : file_.filename().string();
  const int answer = ui::MessageBox(main_.hwnd(), "Save console settings to " + name + "?", kConsoleCaption,
                                    ui::mb::kYesNoCancel | ui::mb::kIconWarning);
  if (answer == ui::kIdNo) return true;
  if (answer != ui::kIdYes) return false;
  if (file_.empty()) {
    auto file = AskFileName(kSaveAsTitle, "", main_.hwnd());
    return file && WriteFile(*file);
  }
  return WriteFile(file_);
}

// The current document is cleared only after the file has parsed, so a bad file leaves the open
// console untouched and only shows the reason.
bool Console::OpenFile(const std::filesystem::path& file) {
  ConsoleFileContent content;
  std::string error;
  const HRESULT hr = ReadConsoleFile(file, &content, &error);
  if (FAILED(hr)) {
    ui::MessageBox(main_.hwnd(), "The console file " + file.string() + " cannot be opened: " + error + ".",
                   kConsoleCaption, ui::mb::kOk | ui::mb::kIconError);
    return false;
  }
  ClearDocument();
  file_ = file;
  UpdateTitle();
  for (const ConsoleFileSnapin& s : content.snapins) {
    // An entry saved without state is handed a pointer to an empty buffer rather than to nothing.
    const std::vector<std::uint8_t> empty;
    AddSnapin(s.clsid, s.stream ? &*s.stream : &empty);  // failures are told and skipped
  }
  // Reset after the loop, so whatever the adds did to changed_ does not leave the freshly opened
  // file marked as changed.
  changed_ = false;
  UpdateTitle();
  return true;
}

bool Console::Close() {
  // A repeated Close returns true at once without asking again; the flag is set only after
  // QuerySave, so a cancelled save leaves the console open and Close still usable.
  if (closing_) return true;
  if (!QuerySave()) return false;
  closing_ = true;
  ClearDocument();
  main_.DestroyWindow();
  return true;
}

void Console::ShowAddRemoveDialog() { RunAddRemoveDialog(*this, main_.hwnd()); }

}  // namespace mconsole
