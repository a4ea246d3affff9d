#pragma once
// The in-memory form of a module's resources, as the run-time loader hands them out.
// The resource compiler produces these from a resource script; the window system builds
// dialogs and menus from them.
#include <concepts>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace plat::res {

// A resource is named by a number or by a text (names compare case-insensitively).
using ResourceId = std::variant<std::uint32_t, std::string>;

// How callers name a resource or a resource type: an integer straight from a shared id header
// (where #define makes it an int), a name, or a ResourceId.
class ResourceRef {
 public:
  template <std::integral T>
  ResourceRef(T id) : id_(static_cast<std::uint32_t>(id)) {}
  ResourceRef(const char* name) : id_(std::string(name)) {}
  ResourceRef(std::string name) : id_(std::move(name)) {}
  ResourceRef(ResourceId id) : id_(std::move(id)) {}

  const ResourceId& id() const { return id_; }

 private:
  ResourceId id_;
};

// Window styles honoured by the window system (values as in classic resource scripts).
namespace style {
constexpr std::uint32_t kChild = 0x40000000;
constexpr std::uint32_t kVisible = 0x10000000;
constexpr std::uint32_t kDisabled = 0x08000000;
constexpr std::uint32_t kGroup = 0x00020000;
constexpr std::uint32_t kTabStop = 0x00010000;
constexpr std::uint32_t kBorder = 0x00800000;
constexpr std::uint32_t kVScroll = 0x00200000;
constexpr std::uint32_t kHScroll = 0x00100000;
constexpr std::uint32_t kCaption = 0x00C00000;
constexpr std::uint32_t kSysMenu = 0x00080000;
constexpr std::uint32_t kPopup = 0x80000000;
// Dialog styles.
constexpr std::uint32_t kDsModalFrame = 0x80;
constexpr std::uint32_t kDsSetFont = 0x40;
// Button styles (low nibble is the kind).
constexpr std::uint32_t kBsPushButton = 0x0;
constexpr std::uint32_t kBsDefPushButton = 0x1;
constexpr std::uint32_t kBsCheckBox = 0x2;
constexpr std::uint32_t kBsAutoCheckBox = 0x3;
constexpr std::uint32_t kBsRadioButton = 0x4;
constexpr std::uint32_t kBs3State = 0x5;
constexpr std::uint32_t kBsAuto3State = 0x6;
constexpr std::uint32_t kBsGroupBox = 0x7;
constexpr std::uint32_t kBsAutoRadioButton = 0x9;
// Edit styles.
constexpr std::uint32_t kEsMultiline = 0x4;
constexpr std::uint32_t kEsPassword = 0x20;
constexpr std::uint32_t kEsAutoHScroll = 0x80;
constexpr std::uint32_t kEsReadOnly = 0x800;
constexpr std::uint32_t kEsWantReturn = 0x1000;
// Static styles.
constexpr std::uint32_t kSsLeft = 0x0;
constexpr std::uint32_t kSsCenter = 0x1;
constexpr std::uint32_t kSsRight = 0x2;
constexpr std::uint32_t kSsIcon = 0x3;
constexpr std::uint32_t kSsBitmap = 0xE;
// List box styles.
constexpr std::uint32_t kLbsNotify = 0x1;
constexpr std::uint32_t kLbsSort = 0x2;
constexpr std::uint32_t kLbsMultipleSel = 0x8;
constexpr std::uint32_t kLbsExtendedSel = 0x800;
constexpr std::uint32_t kLbsNoIntegralHeight = 0x100;
// Combo box styles.
constexpr std::uint32_t kCbsSimple = 0x1;
constexpr std::uint32_t kCbsDropDown = 0x2;
constexpr std::uint32_t kCbsDropDownList = 0x3;
constexpr std::uint32_t kCbsSort = 0x100;
// List view styles.
constexpr std::uint32_t kLvsReport = 0x1;
constexpr std::uint32_t kLvsSingleSel = 0x4;
constexpr std::uint32_t kLvsShowSelAlways = 0x8;
constexpr std::uint32_t kLvsSortAscending = 0x10;
constexpr std::uint32_t kLvsNoSortHeader = 0x8000;
// Tree view styles.
constexpr std::uint32_t kTvsHasButtons = 0x1;
constexpr std::uint32_t kTvsHasLines = 0x2;
constexpr std::uint32_t kTvsLinesAtRoot = 0x4;
constexpr std::uint32_t kTvsShowSelAlways = 0x20;
// Animation styles.
constexpr std::uint32_t kAcsCenter = 0x1;
constexpr std::uint32_t kAcsTransparent = 0x2;
constexpr std::uint32_t kAcsAutoPlay = 0x4;
}  // namespace style

// Control class names as a template carries them; predefined classes use these spellings.
namespace control_class {
inline constexpr const char* kButton = "Button";
inline constexpr const char* kEdit = "Edit";
inline constexpr const char* kStatic = "Static";
inline constexpr const char* kListBox = "ListBox";
inline constexpr const char* kComboBox = "ComboBox";
inline constexpr const char* kListView = "SysListView32";
inline constexpr const char* kTreeView = "SysTreeView32";
inline constexpr const char* kAnimate = "SysAnimate32";
}  // namespace control_class

// Numbers of the predefined resource types; other types are named ("AVI", "REGISTRY",
// "TYPELIB", or any type a script invents).
namespace resource_type {
constexpr std::uint32_t kBitmap = 2;
constexpr std::uint32_t kIcon = 3;  // the whole .ico (or PNG) file, not split into images
constexpr std::uint32_t kMenu = 4;
constexpr std::uint32_t kDialog = 5;
constexpr std::uint32_t kString = 6;
constexpr std::uint32_t kHtml = 23;
inline constexpr const char* kAvi = "AVI";
inline constexpr const char* kRegistry = "REGISTRY";
inline constexpr const char* kTypeLib = "TYPELIB";
}  // namespace resource_type

struct DialogControl {
  std::uint32_t id = 0;          // 16-bit control id; -1 in a script (static labels) is 0xFFFF
  std::string class_name;        // one of control_class, or any other class text
  std::string text;              // title text; for icons and bitmaps the resource name or "#id"
  std::uint32_t style = 0;       // window style including kChild|kVisible as the script implies
  std::uint32_t ex_style = 0;
  std::int32_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint32_t help_id = 0;     // extended templates only
  bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
  std::string caption;
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  std::int32_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::string font_name;                      // empty when the template names no font
  std::uint16_t font_size = 0;
  std::vector<DialogControl> controls;        // in template order (tab order)
  std::uint16_t font_weight = 0;              // extended templates only
  bool font_italic = false;                   // extended templates only
  bool extended = false;                      // DIALOGEX rather than DIALOG
  std::uint32_t help_id = 0;                  // extended templates only
  bool operator==(const DialogTemplate&) const = default;
};

struct MenuItem {
  std::string text;                 // with '&' marking the access key; empty for a separator
  std::uint32_t id = 0;             // command id; 0 for popups and separators
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  bool inactive = false;
  std::vector<MenuItem> children;   // non-empty (or popup == true) for a POPUP
  bool popup = false;
  bool operator==(const MenuItem&) const = default;
};

struct Menu {
  std::vector<MenuItem> items;
  bool operator==(const Menu&) const = default;
};

}  // namespace plat::res
