/*
 * Builds the sample's dialogs from templates made in code and wires their controls to handlers.
 * Each constructor registers handlers by control id before its window exists. SampleDialog's
 * OnInit then fills the combo box, list box, tree, list view and animation. Its buttons open
 * message boxes, a two-page property sheet, or a modal ReportDialog that shows the typed name as
 * escaped HTML. The only state kept between events is the click counter.
 */
#include "desktop/sample_client/sample_dialog.h"

#include <cctype>
#include <string>

#include "desktop/sample_client/sample_pictures.h"
#include "platform/resources/resource_types.h"
#include "platform/ui/animation_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/web_view_control.h"

namespace sample {

namespace ui = plat::ui;
namespace st = plat::res::style;
namespace cc = plat::res::control_class;

namespace {

// Every control gets kChild and kVisible on top of its own style bits; position and size are
// stored as given.
plat::res::DialogControl Line(std::uint32_t id, const char* cls, const char* text,
                              std::uint32_t style, int x, int y, int cx, int cy) {
  plat::res::DialogControl c;
  c.id = id;
  c.class_name = cls;
  c.text = text;
  c.style = st::kChild | st::kVisible | style;
  c.x = x;
  c.y = y;
  c.cx = cx;
  c.cy = cy;
  return c;
}

plat::res::DialogTemplate MainTemplate() {
  plat::res::DialogTemplate t;
  t.caption = "Webdesk Sample";
  t.style = st::kPopup | st::kCaption | st::kSysMenu | st::kDsModalFrame;
  t.cx = 318;
  t.cy = 214;
  t.font_name = "MS Shell Dlg";
  t.font_size = 8;
  const std::uint32_t tab = st::kTabStop;
  // Labels all use ui::kStaticId because no handler here looks them up. kHello carries kGroup and
  // kGoodDay follows it, so the two make one group of radio buttons.
  t.controls = {
      Line(ui::kStaticId, cc::kStatic, "&Name:", 0, 7, 9, 42, 8),
      Line(kName, cc::kEdit, "", tab | st::kBorder | st::kEsAutoHScroll, 52, 7, 120, 14),
      Line(ui::kStaticId, cc::kStatic, "&Password:", 0, 7, 27, 42, 8),
      Line(kPassword, cc::kEdit, "", tab | st::kBorder | st::kEsPassword, 52, 25, 120, 14),
      Line(kPasswordLength, cc::kStatic, "", 0, 176, 27, 60, 8),
      Line(ui::kStaticId, cc::kButton, "Greeting", st::kBsGroupBox, 7, 44, 165, 42),
      Line(kHello, cc::kButton, "&Hello", st::kBsAutoRadioButton | st::kGroup | tab, 14, 56, 60, 10),
      Line(kGoodDay, cc::kButton, "Good &day", st::kBsAutoRadioButton, 14, 70, 60, 10),
      Line(kShout, cc::kButton, "&Shout", st::kBsAutoCheckBox | tab, 90, 56, 60, 10),
      Line(ui::kStaticId, cc::kStatic, "St&yle:", 0, 7, 93, 42, 8),
      Line(kStyle, cc::kComboBox, "", st::kCbsDropDownList | tab, 52, 91, 120, 60),
      Line(ui::kStaticId, cc::kStatic, "Colours:", 0, 180, 9, 60, 8),
      Line(kColours, cc::kListBox, "", st::kLbsNotify | st::kBorder | tab, 180, 20, 60, 66),
      Line(ui::kStaticId, cc::kStatic, "Tree:", 0, 246, 9, 60, 8),
      Line(kTree, cc::kTreeView, "",
           st::kTvsHasButtons | st::kTvsHasLines | st::kTvsLinesAtRoot | st::kBorder | tab, 246,
           20, 65, 68),
      Line(kReport, cc::kButton, "Re&port...", tab, 246, 92, 65, 14),
      Line(kFiles, cc::kListView, "",
           st::kLvsReport | st::kLvsSingleSel | st::kLvsShowSelAlways | st::kBorder | tab, 7, 112,
           304, 70),
      Line(kGreet, cc::kButton, "&Greet", st::kBsDefPushButton | tab, 7, 191, 50, 14),
      Line(kProperties, cc::kButton, "P&roperties...", tab, 61, 191, 60, 14),
      Line(kCount, cc::kButton, "&Count", tab, 125, 191, 50, 14),
      Line(kClicks, cc::kStatic, "Clicks: 0", 0, 180, 194, 50, 8),
      Line(kSpinner, cc::kAnimate, "", st::kAcsCenter, 232, 190, 16, 16),
      Line(ui::kIdCancel, cc::kButton, "Close", tab, 261, 191, 50, 14),
  };
  return t;
}

// Pages are child windows with a caption, unlike the popup main template; each page fills in its
// own controls.
plat::res::DialogTemplate PageTemplate(const char* caption) {
  plat::res::DialogTemplate t;
  t.caption = caption;
  t.style = st::kChild | st::kCaption;
  t.cx = 212;
  t.cy = 120;
  t.font_name = "MS Shell Dlg";
  t.font_size = 8;
  return t;
}

// Ticking check box 301 or editing 302 calls SetModified, which marks this page changed within its
// sheet.
class GeneralPage : public ui::PropertyPage {
 public:
  GeneralPage() : PropertyPage(Template(), 2001, "General") {
    OnClicked(301, &GeneralPage::Changed);
    OnEditChange(302, &GeneralPage::Changed);
  }

 private:
  static plat::res::DialogTemplate Template() {
    plat::res::DialogTemplate t = PageTemplate("General");
    t.controls = {
        Line(ui::kStaticId, cc::kStatic, "Settings of this sample.", 0, 7, 7, 190, 8),
        Line(301, cc::kButton, "&Remember the name", st::kBsAutoCheckBox | st::kTabStop, 7, 24,
             120, 10),
        Line(ui::kStaticId, cc::kStatic, "&Comment:", 0, 7, 42, 40, 8),
        Line(302, cc::kEdit, "", st::kBorder | st::kTabStop, 50, 40, 150, 14),
    };
    return t;
  }
  void Changed() { SetModified(); }
};

// Holds static text only, so it registers no handlers.
class AboutPage : public ui::PropertyPage {
 public:
  AboutPage() : PropertyPage(Template(), 2002, "About") {}

 private:
  static plat::res::DialogTemplate Template() {
    plat::res::DialogTemplate t = PageTemplate("About");
    t.controls = {
        Line(ui::kStaticId, cc::kStatic, "A client of the web desktop.", 0, 7, 7, 190, 8),
        Line(ui::kStaticId, cc::kStatic, "It shows one dialog of each kind of control.", 0, 7,
             20, 190, 8),
    };
    return t;
  }
};

// Text for HTML: the user's name goes into the report.
std::string EscapeHtml(const std::string& text) {
  std::string out;
  // Each character that could open a tag, start an entity or end a double-quoted attribute is
  // replaced, and all others are copied. For example, "A<b>&" becomes "A&lt;b&gt;&amp;".
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Control ids used only by ReportDialog's template and handlers.
constexpr std::uint32_t kReportView = 401, kReportLink = 402;

// A report shown as HTML, as the console's result pane shows its reports.
class ReportDialog : public ui::Dialog {
 public:
  // The name is stored at construction because OnInit reads it later, once DoModal has created the
  // window.
  explicit ReportDialog(std::string name) : Dialog(Template(), 3), name_(std::move(name)) {
    OnInitDialog(&ReportDialog::OnInit);
    OnNotify(kReportView, ui::notify::kWebNavigate, &ReportDialog::OnLink);
  }

 private:
  static plat::res::DialogTemplate Template() {
    plat::res::DialogTemplate t;
    t.caption = "Sample Report";
    t.style = st::kPopup | st::kCaption | st::kSysMenu | st::kDsModalFrame;
    t.cx = 260;
    t.cy = 150;
    t.font_name = "MS Shell Dlg";
    t.font_size = 8;
    t.controls = {
        Line(kReportView, ui::WebViewControl::kClassName, "", st::kBorder, 7, 7, 246, 110),
        Line(kReportLink, cc::kStatic, "Link: (none)", 0, 7, 124, 180, 8),
        Line(ui::kIdOk, cc::kButton, "OK", st::kBsDefPushButton | st::kTabStop, 203, 129, 50, 14),
    };
    return t;
  }
  void OnInit() {
    // If the web view cannot be found, the report is left empty. The name passes through
    // EscapeHtml, so markup typed into the Name box shows as text.
    if (ui::WebViewControl* view = WebView(kReportView)) {
      view->SetContent(
          "<!DOCTYPE html><html><head><style>h1{color:#2a55a8;font:bold 16px sans-serif}"
          "</style></head><body><h1>Sample report</h1><p>Made for <b>" + EscapeHtml(name_) +
              "</b>.</p><p><a href=\"details.htm\">Details</a></p>"
              "<script>document.title='script ran'</script></body></html>",
          "report.htm");
    }
  }
  // Each kWebNavigate notification from the view writes its text into the label below the view.
  void OnLink(const ui::NotifyInfo& info) { SetItemText(kReportLink, "Link: " + info.text); }

  std::string name_;
};

}  // namespace

// Handlers are keyed by control id and registered before the window exists; OnInit runs when the
// dialog initialises.
SampleDialog::SampleDialog() : Dialog(MainTemplate(), 1) {
  OnInitDialog(&SampleDialog::OnInit);
  OnClicked(kGreet, &SampleDialog::OnGreet);
  OnClicked(kCount, &SampleDialog::OnCount);
  OnClicked(kProperties, &SampleDialog::OnProperties);
  OnClicked(kReport, &SampleDialog::OnReport);
  OnEditChange(kPassword, &SampleDialog::OnPasswordChange);
}

void SampleDialog::OnInit() {
  // The greeting starts as Hello. Each control lookup below may return null, and a missing control
  // is simply left unfilled.
  CheckRadioButton(kHello, kGoodDay, kHello);
  if (ui::ComboBoxControl* style = ComboBox(kStyle)) {
    for (const char* s : {"Plain", "Formal", "Cheerful"}) style->AddString(s);
    style->SetCurSel(0);
  }
  if (ui::ListBoxControl* colours = ListBox(kColours)) {
    for (const char* c : {"Red", "Green", "Blue", "Yellow"}) colours->AddString(c);
  }
  if (ui::TreeViewControl* tree = TreeView(kTree)) {
    // The tree holds root, with Sales (which holds Europe) and Research under it. Only root is
    // expanded, so Europe stays hidden until Sales is opened.
    const ui::TreeItem root = tree->InsertItem(ui::kTreeRoot, ui::kTreeLast, "corp.example");
    const ui::TreeItem sales = tree->InsertItem(root, ui::kTreeLast, "Sales");
    tree->InsertItem(sales, ui::kTreeLast, "Europe");
    tree->InsertItem(root, ui::kTreeLast, "Research");
    tree->Expand(root, ui::ExpandAction::kExpand);
  }
  if (ui::ListViewControl* files = ListView(kFiles)) {
    // The strip is cut into three 16x16 images, with kMaskColour drawn transparent. The list is
    // handed to the control with std::move.
    ui::ImageList images(16, 16);
    images.Add(ImageStrip(), kMaskColour);
    files->SetImageList(ui::ImageListKind::kSmall, std::move(images));
    files->InsertColumn(0, "Name", 120);
    files->InsertColumn(1, "Kind", 80);
    files->InsertColumn(2, "Size", 60, 1);
    const struct {
      const char* name;
      const char* kind;
      const char* size;
      int image;
    } rows[] = {{"Policies", "Folder", "", 0},
                {"report.htm", "Document", "12 KB", 1},
                {"Administrator", "User", "", 2}};
    // Each row's image index picks folder (0), document (1) or person (2) from the strip. i is
    // both the insert position and the row addressed by the SetItemText calls.
    int i = 0;
    for (const auto& r : rows) {
      files->InsertItem(i, r.name, r.image);
      files->SetItemText(i, 1, r.kind);
      files->SetItemText(i, 2, r.size);
      ++i;
    }
  }
  if (ui::AnimationControl* spinner = Animation(kSpinner)) {
    spinner->Open("IDR_SEARCH_ANIMATION");
    spinner->Play();
  }
  // Focus starts in the Name box.
  SetFocusItem(kName);
}

void SampleDialog::OnGreet() {
  const std::string name = ItemText(kName);
  // An empty name gets a warning and no greeting.
  if (name.empty()) {
    ui::MessageBox(hwnd(), "Please type a name first.", "Webdesk Sample",
                   ui::mb::kOk | ui::mb::kIconWarning);
    return;
  }
  // The radio button picks the opening and Shout upper-cases the whole text. For example, "Ann"
  // with Good day and Shout gives "GOOD DAY, ANN!".
  std::string greeting = IsButtonChecked(kGoodDay) ? "Good day, " : "Hello, ";
  greeting += name + "!";
  if (IsButtonChecked(kShout)) {
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : greeting) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  ui::MessageBox(hwnd(), greeting, "Greeting", ui::mb::kOk | ui::mb::kIconInformation);
}

void SampleDialog::OnCount() {
  // Pre-increment makes the first click show "Clicks: 1".
  SetItemText(kClicks, "Clicks: " + std::to_string(++clicks_));
}

void SampleDialog::OnPasswordChange() {
  // The length only: the text itself never leaves this process.
  const std::size_t n = ItemText(kPassword).size();
  // Zero characters clears the label rather than showing "0 characters".
  SetItemText(kPasswordLength, n ? std::to_string(n) + " characters" : "");
}

void SampleDialog::OnProperties() {
  ui::PropertySheet sheet("Sample Properties");
  // Pages are handed over as unique_ptr and added in the order the sheet shows them.
  sheet.AddPage(std::make_unique<GeneralPage>());
  sheet.AddPage(std::make_unique<AboutPage>());
  sheet.DoModal(hwnd());
}

}  // namespace sample

namespace sample {

void SampleDialog::OnReport() {
  // The name is read when the button is pressed, so the report shows whatever the Name box holds
  // at that moment.
  ReportDialog report(ItemText(kName));
  report.DoModal(hwnd());
}

}  // namespace sample
