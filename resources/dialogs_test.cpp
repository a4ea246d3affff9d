// The dialog templates read back from the compiled resources: each dialog's caption and size,
// and each control's id, kind, text and initial state, as the dialogs' code finds them. Numbers
// are written out: they are fixed, whatever the header calls them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/resources/loader.h"

namespace {

using plat::res::DialogControl;
using plat::res::DialogTemplate;
namespace st = plat::res::style;
namespace cc = plat::res::control_class;

// Shared id for unaddressed labels. FindControl tells these apart by their text.
constexpr std::uint32_t kStatic = 0xFFFF;  // labels nobody addresses
constexpr std::uint32_t kNoPrefix = 0x80;  // SS_NOPREFIX

// Each kind is checked in KindMismatch as a window class plus, for most kinds, a style field.
enum class Kind { kLabel, kEdit, kButton, kDefault, kCheck, kRadio, kGroup, kList, kDropList, kListView, kAnimation };

struct Control {
  std::uint32_t id;
  Kind kind;
  const char* text;             // nullptr: the dialog's code sets the text
  std::uint32_t with = 0;       // style bits that must be set
  std::uint32_t without = 0;    // style bits that must be clear
  // Both flags are compared exactly, so the default false requires the control to be enabled and
  // visible.
  bool disabled = false;
  bool hidden = false;
};

struct DialogCase {
  int id;
  const char* caption;
  bool page;     // a property or wizard page rather than a dialog of its own
  int cx, cy;    // 0: the size is the layout's own
  std::vector<Control> controls;
};

// Built once on first use. Each entry lists only the controls it checks, but the uniqueness and
// layout tests look at every control in the template.
const std::vector<DialogCase>& Cases() {
  static const std::vector<DialogCase> cases = {
      {104, "Choose Domain", true, 0, 0,
       {{kStatic, Kind::kLabel, "Choose Domain:"},
        {219, Kind::kEdit, "", st::kEsReadOnly},
        {266, Kind::kButton, "&..."},
        {278, Kind::kCheck, "Choose any Domain Controller"}}},
      {105, "Object", true, 245, 175,
       {{kStatic, Kind::kLabel, "Name:"},
        {kStatic, Kind::kLabel, "LDAP String:"},
        {kStatic, Kind::kLabel, "Members:"},
        {201, Kind::kEdit, "", st::kEsReadOnly},
        {202, Kind::kEdit, "", st::kEsReadOnly},
        {203, Kind::kListView, ""}}},
      {1003, "Group Policy", true, 245, 175,
       {{270, Kind::kListView, "", st::kLvsSingleSel | st::kLvsShowSelAlways},
        {272, Kind::kCheck, "No Override"},
        {273, Kind::kCheck, "Disabled"},
        {274, Kind::kButton, "Up"},
        {275, Kind::kButton, "Down"},
        {276, Kind::kCheck, "Block Policy Inheritance"}}},
      {1000, "New Group Policy", false, 198, 58,
       {{kStatic, Kind::kLabel, "Enter Policy Name:"},
        {206, Kind::kEdit, ""},
        {1, Kind::kDefault, "OK"},
        {2, Kind::kButton, "Cancel"}}},
      {113, "Add Policy or Application", false, 250, 146,
       {{1, Kind::kDefault, "OK"},
        {2, Kind::kButton, "Cancel"},
        {213, Kind::kLabel, "List of Applications or Policies:"},
        {212, Kind::kList, "", st::kLbsNotify, st::kLbsSort | st::kLbsMultipleSel | st::kLbsExtendedSel}}},
      {211, "Delete", false, 252, 92,
       {{1, Kind::kDefault, "OK"},
        {2, Kind::kButton, "Cancel"},
        {270, Kind::kLabel, nullptr, kNoPrefix},
        {271, Kind::kRadio, "&Remove the link from the list", st::kGroup},
        {272, Kind::kRadio, "Remove the link and &delete the Group Policy Object permanently"}}},
      {1001, "Adjust Filters", false, 0, 0,
       {{kStatic, Kind::kLabel, "Users, Groups and Machines in the OU:"},
        {kStatic, Kind::kLabel, "Current Filters:"},
        {211, Kind::kListView, "", 0, st::kLvsSingleSel},
        {207, Kind::kListView, "", 0, st::kLvsSingleSel},
        {208, Kind::kButton, "&>"},
        {209, Kind::kButton, "&<"},
        {210, Kind::kButton, "&Delegate", 0, 0, true},
        {1, Kind::kDefault, "OK"},
        {2, Kind::kButton, "Cancel"}}},
      {209, "Delegate ADM Files", false, 0, 0,
       {{kStatic, Kind::kLabel, "ADM Files:"},
        {241, Kind::kList, "", st::kLbsSort | st::kLbsNotify},
        {kStatic, Kind::kLabel, "Delegated Users or Groups:"},
        {243, Kind::kListView, "", 0, st::kLvsSingleSel},
        {1, Kind::kDefault, "&Add"},
        {3, Kind::kButton, "&Remove", 0, 0, true},
        {2, Kind::kButton, "&Done"}}},
      {119, "Add Search Criteria", false, 0, 0,
       {{kStatic, Kind::kLabel, "Search For"},
        {250, Kind::kDropList, "", 0, st::kCbsSort},
        {263, Kind::kLabel, "Section", 0, 0, true},
        {276, Kind::kDropList, "", 0, st::kCbsSort, true},
        {274, Kind::kLabel, "Reg Key", 0, 0, true},
        {273, Kind::kEdit, "", 0, 0, true},
        {275, Kind::kLabel, "Reg Name", 0, 0, true},
        {272, Kind::kEdit, "", 0, 0, true},
        {270, Kind::kLabel, "Condition"},
        {251, Kind::kDropList, "", 0, st::kCbsSort, true},
        {kStatic, Kind::kLabel, "Value"},
        {252, Kind::kEdit, ""},
        {kStatic, Kind::kLabel, "Logic"},
        {271, Kind::kDropList, "", 0, st::kCbsSort},
        {1, Kind::kDefault, "OK"},
        {2, Kind::kButton, "Cancel"}}},
      {118, "Search GPO", false, 0, 0,
       {{kStatic, Kind::kLabel, "Search Criteria"},
        {247, Kind::kListView, "", 0, st::kLvsSingleSel},
        {248, Kind::kButton, "&Add Criteria"},
        {249, Kind::kButton, "&Remove Criteria"},
        {267, Kind::kButton, "&Modify Criteria"},
        {1, Kind::kDefault, "&Search Now"},
        {279, Kind::kAnimation, ""},
        {kStatic, Kind::kGroup, "Search Results"},
        {255, Kind::kListView, "", st::kLvsSingleSel},
        {244, Kind::kButton, "Property"},
        {268, Kind::kButton, "Launch GP Snap-in"},
        {243, Kind::kButton, "Clear All"},
        {2, Kind::kButton, "Close"}}},
      {206, "BackUp GPO", false, 344, 199,
       {{232, Kind::kLabel, "Backup Directory:"},
        {231, Kind::kDropList, "", st::kCbsSort},
        {233, Kind::kButton, "..."},
        {214, Kind::kLabel, "GPO List"},
        {215, Kind::kList, "", st::kLbsSort, st::kLbsMultipleSel | st::kLbsExtendedSel},
        {216, Kind::kGroup, "GPO Properties:"},
        {222, Kind::kLabel, "GUID:"},
        {217, Kind::kLabel, "", kNoPrefix},
        {224, Kind::kLabel, "Revisions:"},
        {218, Kind::kLabel, "", kNoPrefix},
        {225, Kind::kLabel, "Domain:"},
        {219, Kind::kLabel, "", kNoPrefix},
        {226, Kind::kLabel, "Backup Time:"},
        {220, Kind::kLabel, "", kNoPrefix},
        {227, Kind::kLabel, "Comments:"},
        {221, Kind::kEdit, "", 0, st::kEsMultiline},
        {228, Kind::kGroup, "GPO Backup Options:"},
        {223, Kind::kCheck, "&Settings"},
        {229, Kind::kCheck, "&Links", 0, 0, true},
        {230, Kind::kCheck, "Se&curities", 0, 0, true},
        {234, Kind::kRadio, "Sin&gle Target", 0, 0, false, true},
        {235, Kind::kRadio, "&Multiple Target", 0, 0, false, true},
        {239, Kind::kDefault, "&Backup"},
        {3, Kind::kButton, "&Remove", 0, 0, true},
        {2, Kind::kButton, "&Done"}}},
      {116, "Choose Domains", false, 195, 132,
       {{kStatic, Kind::kLabel, "List of Domains:"},
        {238, Kind::kList, "", st::kLbsSort | st::kLbsExtendedSel},
        {1, Kind::kDefault, "OK"},
        {2, Kind::kButton, "Cancel"}}},
  };
  return cases;
}

// Whether the control is of the kind; says what it is otherwise.
std::string KindMismatch(const DialogControl& c, Kind kind) {
  // The low four style bits are the button's type, compared against the kBs constants below.
  const std::uint32_t button = c.style & 0xF;
  auto is = [&](const char* cls) { return c.class_name == cls; };
  bool ok = false;
  switch (kind) {
    // A static counts as a label only when its low five style bits are no higher than kSsRight.
    case Kind::kLabel: ok = is(cc::kStatic) && (c.style & 0x1F) <= st::kSsRight; break;
    case Kind::kEdit: ok = is(cc::kEdit); break;
    case Kind::kButton: ok = is(cc::kButton) && button == st::kBsPushButton; break;
    case Kind::kDefault: ok = is(cc::kButton) && button == st::kBsDefPushButton; break;
    case Kind::kCheck: ok = is(cc::kButton) && (button == st::kBsAutoCheckBox || button == st::kBsCheckBox); break;
    case Kind::kRadio:
      ok = is(cc::kButton) && (button == st::kBsAutoRadioButton || button == st::kBsRadioButton);
      break;
    case Kind::kGroup: ok = is(cc::kButton) && button == st::kBsGroupBox; break;
    case Kind::kList: ok = is(cc::kListBox); break;
    // The low two bits select the combo type, and only the drop-down list type passes.
    case Kind::kDropList: ok = is(cc::kComboBox) && (c.style & 0x3) == st::kCbsDropDownList; break;
    case Kind::kListView: ok = is(cc::kListView) && (c.style & 0x3) == st::kLvsReport; break;
    case Kind::kAnimation: ok = is(cc::kAnimate); break;
  }
  // An empty string means a match, so the EXPECT_EQ in the test prints this description only on a
  // mismatch.
  if (ok) return "";
  char style[16];
  // %#x prints the style in hex with a 0x prefix, except that zero prints as plain 0.
  std::snprintf(style, sizeof style, "%#x", c.style);
  return "a " + c.class_name + " of style " + style;
}

const DialogControl* FindControl(const DialogTemplate& d, const Control& want) {
  for (const DialogControl& c : d.controls) {
    // Returns the first control with the id. kStatic entries must also match the text, so a
    // kStatic entry with null text never matches.
    if (c.id == want.id && (want.id != kStatic || (want.text && c.text == want.text))) return &c;
  }
  return nullptr;
}

class VevuzadDialogs : public ::testing::Test {
 protected:
  // A failed load is recorded, and an empty template is returned, so later checks fail instead of
  // stopping the run.
  DialogTemplate Load(int id) {
    DialogTemplate d;
    EXPECT_EQ(plat::res::LoadDialog(module_, id, &d), S_OK) << "dialog " << id;
    return d;
  }
  plat::res::Module module_ = plat::res::MainModule();
};

TEST_F(VevuzadDialogs, EachDialogHasItsCaptionSizeAndKindOfWindow) {
  for (const DialogCase& c : Cases()) {
    SCOPED_TRACE("dialog " + std::to_string(c.id));
    DialogTemplate d = Load(c.id);
    EXPECT_EQ(d.caption, c.caption);
    // A case width of 0 skips the size check.
    if (c.cx) {
      EXPECT_EQ(d.cx, c.cx);
      EXPECT_EQ(d.cy, c.cy);
    }
    EXPECT_FALSE(d.font_name.empty());
    if (c.page) {
      // A page must have the child bit set and neither the popup nor the disabled bit.
      EXPECT_EQ(d.style & (st::kChild | st::kPopup | st::kDisabled), st::kChild);
    } else {
      // A dialog of its own must have all four bits set.
      EXPECT_EQ(d.style & (st::kPopup | st::kDsModalFrame | st::kCaption | st::kSysMenu),
                st::kPopup | st::kDsModalFrame | st::kCaption | st::kSysMenu);
    }
  }
}

TEST_F(VevuzadDialogs, EachControlHasItsIdKindTextAndInitialState) {
  for (const DialogCase& c : Cases()) {
    DialogTemplate d = Load(c.id);
    for (const Control& want : c.controls) {
      SCOPED_TRACE("dialog " + std::to_string(c.id) + ", control " + std::to_string(want.id) + " " +
                   (want.text ? want.text : ""));
      const DialogControl* got = FindControl(d, want);
      // ASSERT returns from the whole test body, so the first missing control skips all later
      // dialogs.
      ASSERT_NE(got, nullptr) << "missing";
      EXPECT_EQ(KindMismatch(*got, want.kind), "");
      if (want.text) {
        EXPECT_EQ(got->text, want.text);
      }
      // Every bit in with must be set, and no bit in without may be set.
      EXPECT_EQ(got->style & want.with, want.with);
      EXPECT_EQ(got->style & want.without, 0u);
      EXPECT_EQ((got->style & st::kDisabled) != 0, want.disabled);
      // Hidden means the visible bit is clear in the template.
      EXPECT_EQ((got->style & st::kVisible) == 0, want.hidden);
    }
  }
}

TEST_F(VevuzadDialogs, ControlIdsAreUniqueWithinADialog) {
  for (const DialogCase& c : Cases()) {
    std::map<std::uint32_t, int> seen;
    for (const DialogControl& control : Load(c.id).controls) {
      // Labels all share kStatic, so they are left out of the count.
      if (control.id != kStatic) ++seen[control.id];
    }
    for (const auto& [id, count] : seen) EXPECT_EQ(count, 1) << "dialog " << c.id << ", id " << id;
  }
}

// A clean layout: every control inside the dialog, none on top of another (a group box frames
// others; a drop-down list is as tall as its closed field).
TEST_F(VevuzadDialogs, ControlsLieInsideTheDialogWithoutOverlapping) {
  constexpr int kClosedComboHeight = 14;
  for (const DialogCase& c : Cases()) {
    const DialogTemplate d = Load(c.id);
    struct Box {
      int x0, y0, x1, y1;
      std::string name;
    };
    std::vector<Box> boxes;
    for (const DialogControl& control : d.controls) {
      // A combo's template height includes its dropped list, so only the closed field is measured.
      const int height = control.class_name == cc::kComboBox ? kClosedComboHeight : control.cy;
      Box b{control.x, control.y, control.x + control.cx, control.y + height,
            std::to_string(control.id) + " '" + control.text + "'"};
      // Checked against the template's own size, even when the case gives 0 for it.
      EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= d.cx && b.y1 <= d.cy)
          << "dialog " << c.id << ": " << b.name << " reaches outside";
      // Group boxes are bounds-checked but left out of the overlap check, since they frame other
      // controls.
      const bool group = control.class_name == cc::kButton && (control.style & 0xF) == st::kBsGroupBox;
      if (!group) boxes.push_back(b);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Box &a = boxes[i], &b = boxes[j];
        // The comparisons are strict, so boxes that only touch do not overlap. Spans from y 10 to
        // 24 and from 24 to 38 pass.
        const bool overlap = a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
        EXPECT_FALSE(overlap) << "dialog " << c.id << ": " << a.name << " and " << b.name;
      }
    }
  }
}

}  // namespace
