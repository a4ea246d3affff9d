/*
 * Asks for a file name in a small modal dialog and turns the answer into a path. The constructor
 * registers the init and OK handlers. OnInit fills the edit box with the initial text. OnOk
 * refuses an empty name and otherwise ends the dialog with kIdOk. AskFileName runs the dialog,
 * reads the public name field, appends ".msc" when the name has no extension, and makes the path
 * absolute.
 */
#include "console/file_name_dialog.h"

#include "platform/ui/template_builder.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"

namespace mconsole {

using namespace plat;
using namespace plat::ui;

namespace {

class FileNameDialog : public Dialog {
 public:
  FileNameDialog(const char* title, std::string initial)
      : Dialog(Template(title), 0), initial_(std::move(initial)) {
    OnInitDialog(&FileNameDialog::OnInit);
    OnClicked(kIdOk, &FileNameDialog::OnOk);
  }
  // Filled by OnOk and read by AskFileName after DoModal returns.
  std::string name;

 private:
  static res::DialogTemplate Template(const char* title) {
    namespace st = res::style;
    namespace cc = res::control_class;
    res::DialogTemplate t = ModalFrame(title, 260, 60);
    t.controls = {
        Place(kStaticId, cc::kStatic, "File &name:", 0, 7, 9, 40, 8),
        Place(kFileNameEdit, cc::kEdit, "", st::kTabStop | st::kBorder | st::kEsAutoHScroll, 50, 7, 203, 12),
        Place(kIdOk, cc::kButton, "OK", st::kTabStop | st::kBsDefPushButton, 149, 38, 50, 14),
        Place(kIdCancel, cc::kButton, "Cancel", st::kTabStop, 203, 38, 50, 14),
    };
    return t;
  }
  void OnInit() { SetItemText(kFileNameEdit, initial_); }
  void OnOk() {
    name = ItemText(kFileNameEdit);
    // Returning without EndDialog keeps the dialog open, so the user can type a name after the
    // warning.
    if (name.empty()) {
      MessageBox(hwnd(), "Type the name of a console file.", Title(), mb::kOk | mb::kIconWarning);
      return;
    }
    EndDialog(kIdOk);
  }

  std::string initial_;
};

}  // namespace

std::optional<std::filesystem::path> AskFileName(const char* title, const std::string& initial, Hwnd owner) {
  FileNameDialog dialog(title, initial);
  if (dialog.DoModal(owner) != kIdOk) return std::nullopt;
  std::filesystem::path file(dialog.name);
  // "report" becomes "report.msc"; "notes.txt" is left unchanged.
  if (!file.has_extension()) file += ".msc";
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  // When the absolute path cannot be formed, the relative path with its extension is returned
  // instead.
  return ec ? file : absolute;
}

}  // namespace mconsole
