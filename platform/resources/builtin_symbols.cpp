/*
 * Holds the fixed table of names a resource script may use without including anything, and hands
 * it out as a read-only span. Each entry carries a number, or a string when its text field is set;
 * the string entries carry value 0. Entries built from the style:: constants share those constants
 * with the dialog parser, so a style a script spells by name has the same bits the parser sets on
 * its own. The table is never changed after compilation, so every caller sees the same entries in
 * the same order.
 */
#include "platform/resources/builtin_symbols.h"

#include "platform/resources/resource_types.h"

namespace plat::res {
namespace {

using namespace style;

// Several names share one value, such as WS_CHILD and WS_CHILDWINDOW, WS_THICKFRAME and
// WS_SIZEBOX, or BS_LEFTTEXT and BS_RIGHTBUTTON. Entries worth 0, such as WS_OVERLAPPED, BS_TEXT,
// ES_LEFT or LVS_ALIGNTOP, add no bits when joined with '|', so they change nothing in a style.
// LBS_STANDARD is computed from four constants instead of being written as a number, so it follows
// any change to them. IDC_STATIC is the one negative value; where it passes through ToUint32 it
// becomes the 32-bit pattern 0xFFFFFFFF. The last three entries are string symbols named by
// control_class, the same spellings kKnownClasses in the dialog parser matches a control class
// against.
constexpr BuiltinSymbol kSymbols[] = {
    {"RC_INVOKED", 1},
    // Window styles.
    {"WS_OVERLAPPED", 0}, {"WS_POPUP", kPopup}, {"WS_CHILD", kChild}, {"WS_CHILDWINDOW", kChild},
    {"WS_MINIMIZE", 0x20000000}, {"WS_VISIBLE", kVisible}, {"WS_DISABLED", kDisabled},
    {"WS_CLIPSIBLINGS", 0x04000000}, {"WS_CLIPCHILDREN", 0x02000000}, {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", kCaption}, {"WS_BORDER", kBorder}, {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", kVScroll}, {"WS_HSCROLL", kHScroll}, {"WS_SYSMENU", kSysMenu},
    {"WS_THICKFRAME", 0x00040000}, {"WS_SIZEBOX", 0x00040000}, {"WS_GROUP", kGroup},
    {"WS_TABSTOP", kTabStop}, {"WS_MINIMIZEBOX", 0x00020000}, {"WS_MAXIMIZEBOX", 0x00010000},
    {"WS_OVERLAPPEDWINDOW", 0x00CF0000}, {"WS_POPUPWINDOW", 0x80880000},
    // Extended window styles.
    {"WS_EX_DLGMODALFRAME", 0x1}, {"WS_EX_NOPARENTNOTIFY", 0x4}, {"WS_EX_TOPMOST", 0x8},
    {"WS_EX_ACCEPTFILES", 0x10}, {"WS_EX_TRANSPARENT", 0x20}, {"WS_EX_TOOLWINDOW", 0x80},
    {"WS_EX_WINDOWEDGE", 0x100}, {"WS_EX_CLIENTEDGE", 0x200}, {"WS_EX_CONTEXTHELP", 0x400},
    {"WS_EX_RIGHT", 0x1000}, {"WS_EX_LEFT", 0}, {"WS_EX_RTLREADING", 0x2000},
    {"WS_EX_LEFTSCROLLBAR", 0x4000}, {"WS_EX_CONTROLPARENT", 0x10000},
    {"WS_EX_STATICEDGE", 0x20000}, {"WS_EX_APPWINDOW", 0x40000},
    // Dialog styles.
    {"DS_ABSALIGN", 0x1}, {"DS_SYSMODAL", 0x2}, {"DS_3DLOOK", 0x4}, {"DS_FIXEDSYS", 0x8},
    {"DS_NOFAILCREATE", 0x10}, {"DS_LOCALEDIT", 0x20}, {"DS_SETFONT", kDsSetFont},
    {"DS_MODALFRAME", kDsModalFrame}, {"DS_NOIDLEMSG", 0x100}, {"DS_SETFOREGROUND", 0x200},
    {"DS_CONTROL", 0x400}, {"DS_CENTER", 0x800}, {"DS_CENTERMOUSE", 0x1000},
    {"DS_CONTEXTHELP", 0x2000}, {"DS_SHELLFONT", 0x48},
    // Button styles.
    {"BS_PUSHBUTTON", kBsPushButton}, {"BS_DEFPUSHBUTTON", kBsDefPushButton},
    {"BS_CHECKBOX", kBsCheckBox}, {"BS_AUTOCHECKBOX", kBsAutoCheckBox},
    {"BS_RADIOBUTTON", kBsRadioButton}, {"BS_3STATE", kBs3State}, {"BS_AUTO3STATE", kBsAuto3State},
    {"BS_GROUPBOX", kBsGroupBox}, {"BS_USERBUTTON", 0x8}, {"BS_AUTORADIOBUTTON", kBsAutoRadioButton},
    {"BS_PUSHBOX", 0xA}, {"BS_OWNERDRAW", 0xB}, {"BS_LEFTTEXT", 0x20}, {"BS_RIGHTBUTTON", 0x20},
    {"BS_TEXT", 0}, {"BS_ICON", 0x40}, {"BS_BITMAP", 0x80}, {"BS_LEFT", 0x100}, {"BS_RIGHT", 0x200},
    {"BS_CENTER", 0x300}, {"BS_TOP", 0x400}, {"BS_BOTTOM", 0x800}, {"BS_VCENTER", 0xC00},
    {"BS_PUSHLIKE", 0x1000}, {"BS_MULTILINE", 0x2000}, {"BS_NOTIFY", 0x4000}, {"BS_FLAT", 0x8000},
    // Edit styles.
    {"ES_LEFT", 0}, {"ES_CENTER", 0x1}, {"ES_RIGHT", 0x2}, {"ES_MULTILINE", kEsMultiline},
    {"ES_UPPERCASE", 0x8}, {"ES_LOWERCASE", 0x10}, {"ES_PASSWORD", kEsPassword},
    {"ES_AUTOVSCROLL", 0x40}, {"ES_AUTOHSCROLL", kEsAutoHScroll}, {"ES_NOHIDESEL", 0x100},
    {"ES_OEMCONVERT", 0x400}, {"ES_READONLY", kEsReadOnly}, {"ES_WANTRETURN", kEsWantReturn},
    {"ES_NUMBER", 0x2000},
    // Static styles.
    {"SS_LEFT", kSsLeft}, {"SS_CENTER", kSsCenter}, {"SS_RIGHT", kSsRight}, {"SS_ICON", kSsIcon},
    {"SS_BLACKRECT", 0x4}, {"SS_GRAYRECT", 0x5}, {"SS_WHITERECT", 0x6}, {"SS_BLACKFRAME", 0x7},
    {"SS_GRAYFRAME", 0x8}, {"SS_WHITEFRAME", 0x9}, {"SS_SIMPLE", 0xB}, {"SS_LEFTNOWORDWRAP", 0xC},
    {"SS_OWNERDRAW", 0xD}, {"SS_BITMAP", kSsBitmap}, {"SS_ETCHEDHORZ", 0x10},
    {"SS_ETCHEDVERT", 0x11}, {"SS_ETCHEDFRAME", 0x12}, {"SS_NOPREFIX", 0x80}, {"SS_NOTIFY", 0x100},
    {"SS_CENTERIMAGE", 0x200}, {"SS_RIGHTJUST", 0x400}, {"SS_REALSIZEIMAGE", 0x800},
    {"SS_SUNKEN", 0x1000}, {"SS_ENDELLIPSIS", 0x4000}, {"SS_PATHELLIPSIS", 0x8000},
    {"SS_WORDELLIPSIS", 0xC000},
    // List box styles.
    {"LBS_NOTIFY", kLbsNotify}, {"LBS_SORT", kLbsSort}, {"LBS_NOREDRAW", 0x4},
    {"LBS_MULTIPLESEL", kLbsMultipleSel}, {"LBS_OWNERDRAWFIXED", 0x10},
    {"LBS_OWNERDRAWVARIABLE", 0x20}, {"LBS_HASSTRINGS", 0x40}, {"LBS_USETABSTOPS", 0x80},
    {"LBS_NOINTEGRALHEIGHT", kLbsNoIntegralHeight}, {"LBS_MULTICOLUMN", 0x200},
    {"LBS_WANTKEYBOARDINPUT", 0x400}, {"LBS_EXTENDEDSEL", kLbsExtendedSel},
    {"LBS_DISABLENOSCROLL", 0x1000}, {"LBS_NODATA", 0x2000}, {"LBS_NOSEL", 0x4000},
    {"LBS_STANDARD", kLbsNotify | kLbsSort | kVScroll | kBorder},
    // Combo box styles.
    {"CBS_SIMPLE", kCbsSimple}, {"CBS_DROPDOWN", kCbsDropDown}, {"CBS_DROPDOWNLIST", kCbsDropDownList},
    {"CBS_OWNERDRAWFIXED", 0x10}, {"CBS_OWNERDRAWVARIABLE", 0x20}, {"CBS_AUTOHSCROLL", 0x40},
    {"CBS_OEMCONVERT", 0x80}, {"CBS_SORT", kCbsSort}, {"CBS_HASSTRINGS", 0x200},
    {"CBS_NOINTEGRALHEIGHT", 0x400}, {"CBS_DISABLENOSCROLL", 0x800}, {"CBS_UPPERCASE", 0x2000},
    {"CBS_LOWERCASE", 0x4000},
    // Scroll bar styles.
    {"SBS_HORZ", 0}, {"SBS_VERT", 1},
    // List view styles.
    {"LVS_ICON", 0}, {"LVS_REPORT", kLvsReport}, {"LVS_SMALLICON", 0x2}, {"LVS_LIST", 0x3},
    {"LVS_SINGLESEL", kLvsSingleSel}, {"LVS_SHOWSELALWAYS", kLvsShowSelAlways},
    {"LVS_SORTASCENDING", kLvsSortAscending}, {"LVS_SORTDESCENDING", 0x20},
    {"LVS_SHAREIMAGELISTS", 0x40}, {"LVS_NOLABELWRAP", 0x80}, {"LVS_AUTOARRANGE", 0x100},
    {"LVS_EDITLABELS", 0x200}, {"LVS_OWNERDRAWFIXED", 0x400}, {"LVS_ALIGNTOP", 0},
    {"LVS_ALIGNLEFT", 0x800}, {"LVS_OWNERDATA", 0x1000}, {"LVS_NOSCROLL", 0x2000},
    {"LVS_NOCOLUMNHEADER", 0x4000}, {"LVS_NOSORTHEADER", kLvsNoSortHeader},
    // Tree view styles.
    {"TVS_HASBUTTONS", kTvsHasButtons}, {"TVS_HASLINES", kTvsHasLines},
    {"TVS_LINESATROOT", kTvsLinesAtRoot}, {"TVS_EDITLABELS", 0x8}, {"TVS_DISABLEDRAGDROP", 0x10},
    {"TVS_SHOWSELALWAYS", kTvsShowSelAlways}, {"TVS_RTLREADING", 0x40}, {"TVS_NOTOOLTIPS", 0x80},
    {"TVS_CHECKBOXES", 0x100}, {"TVS_TRACKSELECT", 0x200}, {"TVS_SINGLEEXPAND", 0x400},
    {"TVS_INFOTIP", 0x800}, {"TVS_FULLROWSELECT", 0x1000}, {"TVS_NOSCROLL", 0x2000},
    {"TVS_NONEVENHEIGHT", 0x4000}, {"TVS_NOHSCROLL", 0x8000},
    // Animation styles.
    {"ACS_CENTER", kAcsCenter}, {"ACS_TRANSPARENT", kAcsTransparent}, {"ACS_AUTOPLAY", kAcsAutoPlay},
    {"ACS_TIMER", 0x8},
    // Standard dialog command ids.
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6},
    {"IDNO", 7}, {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
    // Languages (LANGUAGE statements are accepted and ignored).
    {"LANG_NEUTRAL", 0}, {"LANG_ENGLISH", 0x09}, {"SUBLANG_NEUTRAL", 0}, {"SUBLANG_DEFAULT", 1},
    {"SUBLANG_SYS_DEFAULT", 2}, {"SUBLANG_ENGLISH_US", 1},
    // Class names of the common controls.
    {"WC_LISTVIEW", 0, control_class::kListView}, {"WC_TREEVIEW", 0, control_class::kTreeView},
    {"ANIMATE_CLASS", 0, control_class::kAnimate},
};

}  // namespace

// The span views a static constexpr array, so it stays valid for the whole run and callers need
// not copy it.
std::span<const BuiltinSymbol> BuiltinSymbols() { return kSymbols; }

}  // namespace plat::res
