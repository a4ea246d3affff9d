#pragma once
// The console's vocabulary shared by hosts and snap-ins: cookies and item handles, the
// data-object types, notification numbers, verbs, context-menu insertion points and
// permissions, and the records exchanged for scope items, result items, menu items, tasks and
// toolbar buttons. Numbers are the classic console's, so snap-in code reads as it always has.
#include <cstdint>

namespace plat::mmc {

// A snap-in's own value for an item (usually the address of its node object); 0 names the
// snap-in's static (root) node.
using MmcCookie = std::intptr_t;
using LParam = std::intptr_t;
// The console's handles of its scope and result items (never 0 for a real item).
using HScopeItem = std::intptr_t;
using HResultItem = std::intptr_t;
// A registered clipboard format (clipboard_format.h).
using ClipFormat = std::uint16_t;

// Cookie of the multi-selection data object.
constexpr MmcCookie kMultiSelectCookie = -2;

// Text fields set to this ask the console to call back for the text (GetDisplayInfo).
inline char16_t* const kMmcCallback = reinterpret_cast<char16_t*>(static_cast<std::intptr_t>(-1));

// What a data object stands for.
enum DataObjectType : std::uint32_t {
  CCT_SCOPE = 0x8000,
  CCT_RESULT = 0x8001,
  CCT_SNAPIN_MANAGER = 0x8002,
  CCT_UNINITIALIZED = 0xFFFF,
};

// Notifications to IComponentData::Notify and IComponent::Notify. Where arg and param carry
// something, the comment says what.
enum NotifyType : std::uint32_t {
  MMCN_ACTIVATE = 0x8001,         // arg: view activated (1) or deactivated (0)
  MMCN_ADD_IMAGES = 0x8002,       // arg: IImageList* of the result pane; param: HScopeItem shown
  MMCN_BTN_CLICK = 0x8003,        // arg: the data object; param: the verb of the button
  MMCN_CLICK = 0x8004,
  MMCN_COLUMN_CLICK = 0x8005,     // arg: column; param: sort option
  MMCN_CONTEXTMENU = 0x8006,
  MMCN_CUTORMOVE = 0x8007,        // arg: the IDataObject* the paste target handed back
  MMCN_DBLCLICK = 0x8008,         // S_FALSE: the console does its default action
  MMCN_DELETE = 0x8009,
  MMCN_DESELECT_ALL = 0x800A,
  MMCN_EXPAND = 0x800B,           // arg: expanding (1) or collapsing (0); param: HScopeItem
  MMCN_HELP = 0x800C,
  MMCN_MENU_BTNCLICK = 0x800D,
  MMCN_MINIMIZED = 0x800E,
  MMCN_PASTE = 0x800F,            // arg: the source IDataObject*; param: IDataObject** for cut
  MMCN_PROPERTY_CHANGE = 0x8010,  // arg: scope item (1) or result item (0); param: as notified
  MMCN_QUERY_PASTE = 0x8011,      // arg: the source IDataObject*; S_OK allows the paste
  MMCN_REFRESH = 0x8012,
  MMCN_REMOVE_CHILDREN = 0x8013,  // arg: HScopeItem whose children are going
  MMCN_RENAME = 0x8014,
  MMCN_SELECT = 0x8015,           // arg: low word scope (1) / result (0), high word select (1)
  MMCN_SHOW = 0x8016,             // arg: shown (1) or hidden (0); param: HScopeItem
  MMCN_VIEW_CHANGE = 0x8017,      // arg: data of UpdateAllViews; param: its hint
  MMCN_SNAPINHELP = 0x8018,
  MMCN_CONTEXTHELP = 0x8019,
  MMCN_INITOCX = 0x801A,
  MMCN_FILTER_CHANGE = 0x801B,
  MMCN_FILTERBTN_CLICK = 0x801C,
  MMCN_RESTORE_VIEW = 0x801D,
  MMCN_PRINT = 0x801E,
  MMCN_PRELOAD = 0x801F,
  MMCN_LISTPAD = 0x8020,
  MMCN_EXPANDSYNC = 0x8021,
  MMCN_COLUMNS_CHANGED = 0x8022,
};

// MMCN_SELECT's arg.
constexpr LParam SelectArg(bool scope, bool select) {
  return static_cast<LParam>((scope ? 1 : 0) | ((select ? 1 : 0) << 16));
}
constexpr bool SelectArgScope(LParam arg) { return (arg & 0xFFFF) != 0; }
constexpr bool SelectArgSelect(LParam arg) { return ((arg >> 16) & 0xFFFF) != 0; }

// Console verbs and their states (IConsoleVerb).
enum MmcVerb : std::uint32_t {
  MMC_VERB_NONE = 0x0000,
  MMC_VERB_OPEN = 0x8000,
  MMC_VERB_COPY = 0x8001,
  MMC_VERB_PASTE = 0x8002,
  MMC_VERB_DELETE = 0x8003,
  MMC_VERB_PROPERTIES = 0x8004,
  MMC_VERB_RENAME = 0x8005,
  MMC_VERB_REFRESH = 0x8006,
  MMC_VERB_PRINT = 0x8007,
  MMC_VERB_CUT = 0x8008,
};
enum MmcButtonState : std::uint32_t {
  ENABLED = 0x1,
  CHECKED = 0x2,
  HIDDEN = 0x4,
  INDETERMINATE = 0x8,
  BUTTONPRESSED = 0x10,
};

// Context menus: where an item goes, and which places a snap-in may add to.
constexpr std::int32_t CCM_INSERTIONPOINTID_ROOT_MENU = static_cast<std::int32_t>(0x80000000u);
constexpr std::int32_t CCM_INSERTIONPOINTID_PRIMARY_TOP = static_cast<std::int32_t>(0xA0000000u);
constexpr std::int32_t CCM_INSERTIONPOINTID_PRIMARY_NEW = static_cast<std::int32_t>(0xA0000001u);
constexpr std::int32_t CCM_INSERTIONPOINTID_PRIMARY_TASK = static_cast<std::int32_t>(0xA0000002u);
constexpr std::int32_t CCM_INSERTIONPOINTID_PRIMARY_VIEW = static_cast<std::int32_t>(0xA0000003u);
constexpr std::int32_t CCM_INSERTIONPOINTID_3RDPARTY_NEW = static_cast<std::int32_t>(0x90000001u);
constexpr std::int32_t CCM_INSERTIONPOINTID_3RDPARTY_TASK = static_cast<std::int32_t>(0x90000002u);

constexpr std::int32_t CCM_INSERTIONALLOWED_TOP = 0x1;
constexpr std::int32_t CCM_INSERTIONALLOWED_NEW = 0x2;
constexpr std::int32_t CCM_INSERTIONALLOWED_TASK = 0x4;
constexpr std::int32_t CCM_INSERTIONALLOWED_VIEW = 0x8;

// Item flags (menu item states) and special flags.
constexpr std::int32_t MF_ENABLED = 0x0;
constexpr std::int32_t MF_GRAYED = 0x1;
constexpr std::int32_t MF_DISABLED = 0x2;
constexpr std::int32_t MF_CHECKED = 0x8;
constexpr std::int32_t MF_POPUP = 0x10;
constexpr std::int32_t MF_SEPARATOR = 0x800;
constexpr std::int32_t CCM_SPECIAL_SEPARATOR = 0x1;
constexpr std::int32_t CCM_SPECIAL_SUBMENU = 0x2;
constexpr std::int32_t CCM_SPECIAL_DEFAULT_ITEM = 0x4;
constexpr std::int32_t CCM_SPECIAL_INSERTION_POINT = 0x8;
constexpr std::int32_t CCM_SPECIAL_TESTONLY = 0x10;

struct ContextMenuItem {
  const char16_t* strName = nullptr;
  const char16_t* strStatusBarText = nullptr;
  std::int32_t lCommandID = 0;
  std::int32_t lInsertionPointID = 0;
  std::int32_t fFlags = 0;
  std::int32_t fSpecialFlags = 0;
};

// Scope items (IConsoleNameSpace, IComponentData::GetDisplayInfo).
constexpr std::uint32_t SDI_STR = 0x2;
constexpr std::uint32_t SDI_IMAGE = 0x4;
constexpr std::uint32_t SDI_OPENIMAGE = 0x8;
constexpr std::uint32_t SDI_STATE = 0x10;
constexpr std::uint32_t SDI_PARAM = 0x20;
constexpr std::uint32_t SDI_CHILDREN = 0x40;
constexpr std::uint32_t SDI_PARENT = 0x0;           // relativeID is the parent (default)
constexpr std::uint32_t SDI_FIRST = 0x08000000;     // insert as the parent's first child
constexpr std::uint32_t SDI_PREVIOUS = 0x10000000;  // relativeID is the item to insert after
constexpr std::uint32_t SDI_NEXT = 0x20000000;      // relativeID is the item to insert before

struct ScopeDataItem {
  std::uint32_t mask = 0;
  char16_t* displayname = nullptr;  // kMmcCallback: ask the snap-in
  int nImage = 0;
  int nOpenImage = 0;
  std::uint32_t nState = 0;
  int cChildren = 0;  // children announced before the first expansion
  LParam lParam = 0;  // the snap-in's cookie of the item
  HScopeItem relativeID = 0;
  HScopeItem ID = 0;  // filled by the console on insertion
};

// Result items (IResultData, IComponent::GetDisplayInfo).
constexpr std::uint32_t RDI_STR = 0x2;
constexpr std::uint32_t RDI_IMAGE = 0x4;
constexpr std::uint32_t RDI_STATE = 0x8;
constexpr std::uint32_t RDI_PARAM = 0x10;
constexpr std::uint32_t RDI_INDEX = 0x20;
constexpr std::uint32_t RDI_INDENT = 0x40;

// Result item states.
constexpr std::uint32_t LVIS_FOCUSED = 0x1;
constexpr std::uint32_t LVIS_SELECTED = 0x2;

struct ResultDataItem {
  std::uint32_t mask = 0;
  bool bScopeItem = false;  // the row stands for a scope item (lParam is then its cookie)
  HResultItem itemID = 0;   // filled by the console on insertion
  int nIndex = 0;
  int nCol = 0;             // column asked for in GetDisplayInfo
  char16_t* str = nullptr;  // kMmcCallback: ask the component
  int nImage = 0;
  std::uint32_t nState = 0;
  LParam lParam = 0;
  int iIndent = 0;
};

// GetNextItem's starting point for "from the top".
constexpr int kResultFromTop = -1;

// Column formats (IHeaderCtrl).
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;
constexpr int MMCLV_AUTO = -1;

// Result view options (IComponent::GetResultViewType).
constexpr std::int32_t MMC_VIEW_OPTIONS_NONE = 0;
constexpr std::int32_t MMC_VIEW_OPTIONS_NOLISTVIEWS = 0x1;

// Taskpads.
enum MmcTaskDisplayType : std::uint32_t {
  MMC_TASK_DISPLAY_UNINITIALIZED = 0,
  MMC_TASK_DISPLAY_TYPE_SYMBOL = 1,
  MMC_TASK_DISPLAY_TYPE_VANILLA_GIF = 2,
  MMC_TASK_DISPLAY_TYPE_CHOCOLATE_GIF = 3,
  MMC_TASK_DISPLAY_TYPE_BITMAP = 4,
};
enum MmcActionType : std::uint32_t {
  MMC_ACTION_UNINITIALIZED = 0xFFFFFFFFu,
  MMC_ACTION_ID = 0,
  MMC_ACTION_LINK = 1,
  MMC_ACTION_SCRIPT = 2,
};

struct MmcTaskDisplayObject {
  MmcTaskDisplayType eDisplayType = MMC_TASK_DISPLAY_UNINITIALIZED;
  // Bitmap kinds: the two image addresses.
  char16_t* szMouseOverBitmap = nullptr;
  char16_t* szMouseOffBitmap = nullptr;
  // Symbol kind.
  char16_t* szFontFamilyName = nullptr;
  char16_t* szURLtoEOT = nullptr;
  char16_t* szSymbolString = nullptr;
};

// One task. Every string is in task memory; whoever receives the record frees them
// (FreeTaskStrings in task_enumerator.h).
struct MmcTask {
  MmcTaskDisplayObject sDisplayObject;
  char16_t* szText = nullptr;
  char16_t* szHelpString = nullptr;
  MmcActionType eActionType = MMC_ACTION_UNINITIALIZED;
  LParam nCommandID = 0;             // MMC_ACTION_ID
  char16_t* szActionURL = nullptr;   // MMC_ACTION_LINK
  char16_t* szScript = nullptr;      // MMC_ACTION_SCRIPT
};

// The small variant the taskpad hands to TaskNotify.
constexpr std::uint16_t VT_EMPTY = 0;
constexpr std::uint16_t VT_I4 = 3;
struct Variant {
  std::uint16_t vt = VT_EMPTY;
  std::int32_t lVal = 0;
};

// Control bars.
enum MmcControlType : std::uint32_t { TOOLBAR = 0, MENUBUTTON = 1, COMBOBOXBAR = 2 };
constexpr std::uint32_t TBSTATE_ENABLED = 0x4;
constexpr std::uint32_t TBSTATE_HIDDEN = 0x8;
constexpr std::uint32_t TBSTYLE_BUTTON = 0x0;
constexpr std::uint32_t TBSTYLE_SEP = 0x1;

struct MmcButton {
  int nBitmap = 0;
  int idCommand = 0;
  std::uint8_t fsState = TBSTATE_ENABLED;
  std::uint8_t fsType = TBSTYLE_BUTTON;
  const char16_t* lpButtonText = nullptr;
  const char16_t* lpTooltipText = nullptr;
};

// Message box result and style bits for IConsole::MessageBox are the window system's
// (plat::ui::mb and plat::ui::kIdOk ...).

}  // namespace plat::mmc
