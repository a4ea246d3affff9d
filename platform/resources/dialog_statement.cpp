// DIALOG and DIALOGEX resources: the header, its optional statements and the controls, each
// control with the styles classic compilers give it.
#include "platform/base/text.h"
#include "platform/resources/expression.h"
#include "platform/resources/resource_codec.h"
#include "platform/resources/script_parser.h"

namespace plat::res {
namespace {

using namespace style;

// One short control statement: its keyword, the window class it creates, and whether a text
// argument comes before the id.
struct ControlKind {
  const char* keyword;
  const char* class_name;
  std::uint32_t style;   // besides WS_CHILD | WS_VISIBLE
  bool has_text;
};

// The keyword and class columns decide how ParseControl reads a statement; the style column is
// that kind's default style. COMBOBOX takes no text; ICON does, but its text may also be a number
// that the text lambda turns into "#n".
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", control_class::kStatic, kSsLeft | kGroup, true},
    {"RTEXT", control_class::kStatic, kSsRight | kGroup, true},
    {"CTEXT", control_class::kStatic, kSsCenter | kGroup, true},
    {"EDITTEXT", control_class::kEdit, kBorder | kTabStop, false},
    {"PUSHBUTTON", control_class::kButton, kBsPushButton | kTabStop, true},
    {"DEFPUSHBUTTON", control_class::kButton, kBsDefPushButton | kTabStop, true},
    {"CHECKBOX", control_class::kButton, kBsCheckBox | kTabStop, true},
    {"AUTOCHECKBOX", control_class::kButton, kBsAutoCheckBox | kTabStop, true},
    {"RADIOBUTTON", control_class::kButton, kBsRadioButton | kTabStop, true},
    {"AUTORADIOBUTTON", control_class::kButton, kBsAutoRadioButton | kTabStop, true},
    {"STATE3", control_class::kButton, kBs3State | kTabStop, true},
    {"AUTO3STATE", control_class::kButton, kBsAuto3State | kTabStop, true},
    {"GROUPBOX", control_class::kButton, kBsGroupBox, true},
    {"LISTBOX", control_class::kListBox, kLbsNotify | kBorder, false},
    {"COMBOBOX", control_class::kComboBox, kCbsSimple | kTabStop, false},
    {"SCROLLBAR", "ScrollBar", 0, false},
    {"ICON", control_class::kStatic, kSsIcon, true},
};

// Predefined classes are stored in one spelling, whatever case the script used.
constexpr const char* kKnownClasses[] = {
    control_class::kButton,   control_class::kEdit,     control_class::kStatic,
    control_class::kListBox,  control_class::kComboBox, "ScrollBar",
    control_class::kListView, control_class::kTreeView, control_class::kAnimate,
};

// Used only when the script has no STYLE statement. CAPTION and FONT still add their bits
// afterwards.
constexpr std::uint32_t kDefaultDialogStyle = kPopup | kBorder | kSysMenu;

}  // namespace

// Reads the x, y, width and height, plus a help id for DIALOGEX only, then the optional statements
// up to BEGIN or '{', then one control per statement until the block ends. The dialog is encoded
// and added under the position of its first token.
void ScriptParser::ParseDialog(const ResourceId& name, bool extended) {
  Token where = in_.Peek();
  SkipMemoryOptions();
  DialogTemplate d;
  d.extended = extended;
  d.x = ParseCoordinate();
  in_.Expect(',', "',' after x");
  d.y = ParseCoordinate();
  in_.Expect(',', "',' after y");
  d.cx = ParseCoordinate();
  in_.Expect(',', "',' after the width");
  d.cy = ParseCoordinate();
  // The help id is read only for DIALOGEX; in a plain DIALOG a fourth comma falls through to the
  // statement loop and is rejected there.
  if (extended && in_.TakeIf(',')) {
    Token at = in_.Peek();
    d.help_id = ToUint32(EvaluateExpression(in_), at, "help id");
  }
  d.style = kDefaultDialogStyle;
  bool has_caption = false;
  bool has_font = false;
  for (;;) {
    const Token& t = in_.Peek();
    if (t.IsKeyword("BEGIN") || t.IsPunct('{')) break;
    if (SkipCommonOption()) continue;
    Token keyword = in_.Take();
    if (keyword.IsKeyword("CAPTION")) {
      d.caption = ParseText("the caption");
      has_caption = true;
    } else if (keyword.IsKeyword("STYLE")) {
      // Replaces the default style completely, since the base is 0. STYLE WS_CHILD therefore drops
      // kPopup, kBorder and kSysMenu, though CAPTION and FONT still OR in their flags after the
      // loop.
      d.style = EvaluateStyle(in_, 0);
    } else if (keyword.IsKeyword("EXSTYLE")) {
      d.ex_style = EvaluateStyle(in_, 0);
    } else if (keyword.IsKeyword("FONT")) {
      Token at = in_.Peek();
      // Size 0 is refused; the range check runs before the narrowing cast, so no value is silently
      // cut to 16 bits.
      d.font_size = static_cast<std::uint16_t>(CheckRange(EvaluateExpression(in_), 1, 0xFFFF, at, "font size"));
      in_.Expect(',', "',' before the font name");
      d.font_name = ParseText("the font name");
      if (extended && in_.TakeIf(',')) {
        at = in_.Peek();
        d.font_weight = static_cast<std::uint16_t>(CheckRange(EvaluateExpression(in_), 0, 1000, at, "font weight"));
        if (in_.TakeIf(',')) {
          d.font_italic = EvaluateExpression(in_) != 0;
          // The character set is parsed so the syntax is accepted, but its value is thrown away.
          if (in_.TakeIf(',')) EvaluateExpression(in_);  // the character set: text is Unicode here
        }
      }
      has_font = true;
    } else if (keyword.IsKeyword("MENU") || keyword.IsKeyword("CLASS")) {
      keyword.Fail("dialog statement '" + keyword.text + "' is not supported");
    } else if (keyword.Is(Token::Kind::kIdentifier)) {
      keyword.Fail("unknown keyword '" + keyword.text + "'");
    } else {
      keyword.Fail("expected BEGIN or '{' for the dialog but found " + keyword.Describe());
    }
  }
  // As classic compilers do: a caption implies a title bar, a font the font flag.
  if (has_caption) d.style |= kCaption;
  // These flags are added after the loop, so they apply whatever order STYLE, CAPTION and FONT
  // were written in.
  if (has_font) d.style |= kDsSetFont;
  Token begin = ExpectBegin("the dialog");
  while (!AtBlockEnd(begin, "the dialog")) ParseControl(&d, in_.Take());
  Add(resource_type::kDialog, name, where, EncodeDialog(d));
}

void ScriptParser::ParseControl(DialogTemplate* dialog, const Token& keyword) {
  DialogControl c;
  // Parsing a number as "#" plus its decimal digits gives, for example, "#203" for 203; values
  // outside 0..0xFFFF are refused.
  auto text = [&]() {
    // A text, or for icons a resource number written "#203".
    if (in_.Peek().Is(Token::Kind::kString)) return ParseText("the control text");
    Token at = in_.Peek();
    return "#" + std::to_string(CheckRange(EvaluateExpression(in_), 0, 0xFFFF, at, "resource id"));
  };
  auto comma = [&](const char* after) { in_.Expect(',', after); };
  bool generic = keyword.IsKeyword("CONTROL");
  const ControlKind* kind = nullptr;
  // The loop does not break, so if two keywords matched, the last one would win; each keyword in
  // the table is distinct.
  for (const ControlKind& k : kControlKinds) {
    if (keyword.IsKeyword(k.keyword)) kind = &k;
  }
  if (!generic && !kind) {
    // Fail throws, so the second call is reached only for tokens that are not identifiers, such as
    // a number or a punctuation mark.
    if (keyword.Is(Token::Kind::kIdentifier)) keyword.Fail("unknown keyword '" + keyword.text + "'");
    keyword.Fail("expected a control but found " + keyword.Describe());
  }
  // CONTROL and every kind with has_text read the text first. EDITTEXT, LISTBOX, COMBOBOX and
  // SCROLLBAR begin with the id instead.
  if (generic || kind->has_text) {
    c.text = text();
    comma("',' after the control text");
  }
  c.id = ParseControlId();
  if (generic) {
    comma("',' after the control id");
    Token cls = in_.Take();
    // A quoted class may name any class. A bare identifier must be one of kKnownClasses, compared
    // without regard to case.
    if (cls.Is(Token::Kind::kString)) {
      c.class_name = cls.value;
    } else if (cls.Is(Token::Kind::kIdentifier)) {
      c.class_name = cls.text;
      bool known = false;
      for (const char* k : kKnownClasses) known = known || EqualsNoCase(k, cls.text);
      if (!known) cls.Fail("unknown control class '" + cls.text + "'");
    } else {
      cls.Fail("expected a control class but found " + cls.Describe());
    }
    // Rewrites a known class into its stored spelling, so "button" becomes control_class::kButton.
    // An unknown quoted name is kept exactly as written.
    for (const char* k : kKnownClasses) {
      if (EqualsNoCase(k, c.class_name)) c.class_name = k;
    }
    comma("',' after the control class");
    // CONTROL's style starts from child and visible, so a script can remove either one: "NOT
    // WS_VISIBLE" leaves only kChild.
    c.style = EvaluateStyle(in_, kChild | kVisible);
    comma("',' after the style");
  } else {
    c.class_name = kind->class_name;
    c.style = kind->style | kChild | kVisible;
    comma("',' after the control id");
  }
  c.x = ParseCoordinate();
  comma("',' after x");
  c.y = ParseCoordinate();
  bool icon = kind && keyword.IsKeyword("ICON");
  // ICON takes its size from the image; width and height may be left out.
  if (!icon || in_.TakeIf(',')) {
    if (!icon) comma("',' after y");
    c.cx = ParseCoordinate();
    comma("',' after the width");
    c.cy = ParseCoordinate();
    // Here the style builds on the kind's default. For example, PUSHBUTTON "OK", IDOK, 10, 20, 50,
    // 14, NOT WS_TABSTOP keeps kBsPushButton | kChild | kVisible but drops kTabStop. CONTROL
    // already read its style before x.
    if (!generic && in_.TakeIf(',')) c.style = EvaluateStyle(in_, c.style);
    if (in_.TakeIf(',')) c.ex_style = EvaluateStyle(in_, 0);
    if (dialog->extended && in_.TakeIf(',')) {
      Token at = in_.Peek();
      c.help_id = ToUint32(EvaluateExpression(in_), at, "help id");
    }
  }
  // Any comma left over means an argument the statement cannot take, so it is reported instead of
  // being silently ignored.
  if (in_.Peek().IsPunct(',')) in_.Peek().Fail("too many arguments for " + ToUpper(keyword.text));
  dialog->controls.push_back(std::move(c));
}

}  // namespace plat::res
