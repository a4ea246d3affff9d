/*
 * Turns windows and input events into the JSON messages of the display protocol, and reads input
 * events back. WindowToJson writes the fields every window has, adds owner, font, focus and menu
 * for top-level windows and dialogs, then lets AddKindState add the fields of the control's own
 * type, and walks the children through the window system when asked. InputToJson writes only the
 * fields that belong to an event's kind. InputFromJson checks each field's JSON type and range
 * before filling an InputEvent, so a malformed message gives nullopt rather than a partly read
 * event.
 */
#include "platform/ui/display_json.h"

#include <limits>

#include "platform/base/base64.h"
#include "platform/base/text.h"
#include "platform/ui/animation_control.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/static_control.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/web_view_control.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

using nlohmann::json;

namespace {

// Recursive. A popup, even one with no items yet, or any item with children gets a children array,
// so the display can tell a submenu from a command. Inactive items are shown as grayed.
json MenuItemsToJson(const std::vector<res::MenuItem>& items) {
  json out = json::array();
  for (const res::MenuItem& i : items) {
    json item = {{"text", i.text}, {"id", i.id}, {"separator", i.separator},
                 {"grayed", i.grayed || i.inactive}, {"checked", i.checked}};
    if (i.popup || !i.children.empty()) item["children"] = MenuItemsToJson(i.children);
    out.push_back(std::move(item));
  }
  return out;
}

// Each strip's bitmap goes out as Base64 bytes, with its mask colour and the range of images it
// supplies (first and count).
json ImageListToJson(const ImageList& images) {
  json strips = json::array();
  for (const ImageStrip& s : images.strips()) {
    strips.push_back({{"bitmap", Base64Encode(s.bitmap)},
                      {"mask", s.mask_colour},
                      {"first", s.first},
                      {"count", s.count}});
  }
  return {{"cx", images.cx()}, {"cy", images.cy()}, {"strips", std::move(strips)}};
}

// Only the image lists the control has are written; a control with none gives an empty object.
template <class Control>
json ImageListsToJson(const Control& c) {
  json out = json::object();
  const std::pair<ImageListKind, const char*> kinds[] = {
      {ImageListKind::kNormal, "normal"}, {ImageListKind::kSmall, "small"},
      {ImageListKind::kState, "state"}};
  for (auto [kind, name] : kinds) {
    if (const ImageList* images = c.image_list(kind)) out[name] = ImageListToJson(*images);
  }
  return out;
}

// Only each item's text goes out.
json ListItemsToJson(const std::vector<ListItem>& items) {
  json out = json::array();
  for (const ListItem& i : items) out.push_back(i.text);
  return out;
}

// Walks the tree depth first from 'parent' and skips handles that no longer resolve to a node.
// hasChildren is true whenever the hint is set, even before any child exists, which lets the
// display draw an expand button for a folder not yet read.
json TreeItemsToJson(const TreeViewControl& tree, TreeItem parent) {
  json out = json::array();
  for (TreeItem h : tree.Children(parent)) {
    const TreeNode* n = tree.Item(h);
    if (!n) continue;
    out.push_back({{"item", n->handle},
                   {"text", n->text},
                   {"image", n->image},
                   {"selectedImage", n->selected_image},
                   {"expanded", n->expanded},
                   {"hasChildren", n->children_hint || !n->children.empty()},
                   {"children", TreeItemsToJson(tree, h)}});
  }
  return out;
}

// A value outside the four named kinds falls back to push.
const char* ButtonKindName(ButtonKind k) {
  switch (k) {
    case ButtonKind::kPush: return "push";
    case ButtonKind::kCheckBox: return "checkbox";
    case ButtonKind::kRadio: return "radio";
    case ButtonKind::kGroupBox: return "groupbox";
  }
  return "push";
}

// Adds the fields of the window's own control type. The first matching cast wins, and a window of
// no listed type adds nothing.
void AddKindState(const Window& w, json& out) {
  if (const auto* b = dynamic_cast<const ButtonControl*>(&w)) {
    out["button"] = {{"kind", ButtonKindName(b->button_kind())},
                     {"default", b->is_default()},
                     {"check", b->check()}};
  } else if (const auto* e = dynamic_cast<const EditControl*>(&w)) {
    out["edit"] = {{"readOnly", e->read_only()}, {"password", e->password()},
                   {"multiline", e->multiline()}, {"limit", e->limit()}};
    // This replaces the text that WindowToJson wrote earlier. The length counts UTF-16 units, so a
    // character taking several UTF-8 bytes counts as one bullet, and a surrogate pair counts as
    // two.
    if (e->password()) {
      // The display shows as many bullets; the text itself stays here.
      out["text"] = "";
      out["edit"]["length"] = Utf8ToUtf16(e->text()).size();
    }
  } else if (const auto* s = dynamic_cast<const StaticControl*>(&w)) {
    if (s->is_icon() || s->is_bitmap()) {
      json picture = {{"kind", s->is_icon() ? "icon" : "bitmap"}, {"name", s->image_name()}};
      // The name is always sent; the bytes only when the control holds image data.
      if (!s->image().empty()) picture["bytes"] = Base64Encode(s->image());
      out["picture"] = std::move(picture);
    }
  } else if (const auto* lb = dynamic_cast<const ListBoxControl*>(&w)) {
    out["items"] = ListItemsToJson(lb->items());
    out["selection"] = lb->SelectedItems();
    out["list"] = {{"sorted", lb->sorted()}, {"multiple", lb->multiple_selection()}};
  } else if (const auto* cb = dynamic_cast<const ComboBoxControl*>(&w)) {
    out["items"] = ListItemsToJson(cb->items());
    // The index as GetCurSel gives it; the test expects -1 when nothing is selected.
    out["selection"] = cb->GetCurSel();
    out["combo"] = {{"editable", cb->editable()}, {"sorted", cb->sorted()}};
  } else if (const auto* lv = dynamic_cast<const ListViewControl*>(&w)) {
    json columns = json::array();
    for (const ListViewColumn& c : lv->columns()) {
      columns.push_back({{"title", c.title}, {"width", c.width}, {"format", c.format}});
    }
    json items = json::array();
    // Each row's texts, image and state; the item data is not written.
    for (const ListViewItem& i : lv->items()) {
      items.push_back({{"texts", i.texts}, {"image", i.image}, {"state", i.state}});
    }
    out["columns"] = std::move(columns);
    out["items"] = std::move(items);
    out["listView"] = {{"report", lv->report_view()},
                       {"singleSelection", lv->single_selection()},
                       {"showSelectionAlways", lv->show_selection_always()}};
    out["imageLists"] = ImageListsToJson(*lv);
  } else if (const auto* tv = dynamic_cast<const TreeViewControl*>(&w)) {
    // kTreeRoot as the parent gives the top-level items, each carrying its whole subtree.
    out["items"] = TreeItemsToJson(*tv, kTreeRoot);
    out["selection"] = tv->selection();
    out["imageLists"] = ImageListsToJson(*tv);
  } else if (const auto* tab = dynamic_cast<const TabControl*>(&w)) {
    out["tabs"] = tab->tabs();
    out["selection"] = tab->selection();
  } else if (const auto* a = dynamic_cast<const AnimationControl*>(&w)) {
    out["animation"] = {{"resource", a->resource()}, {"playing", a->playing()},
                        {"from", a->from()},         {"to", a->to()},
                        {"repeat", a->repeat()}};
  } else if (const auto* web = dynamic_cast<const WebViewControl*>(&w)) {
    out["html"] = web->html();
    out["address"] = web->address();
  } else if (const auto* box = dynamic_cast<const MessageBoxWindow*>(&w)) {
    out["message"] = box->message();
    out["icon"] = MessageIconName(box->icon());
    out["buttons"] = box->buttons();
  }
}

}  // namespace

// Writes the common fields first, then the top-level ones, then AddKindState, in that order, so a
// kind's fields (such as a password field's empty text) overwrite the common ones.
json WindowToJson(const Window& w, bool with_children) {
  json out = {
      {"handle", w.handle()},
      {"kind", WindowKindName(w.kind())},
      {"class", w.class_name()},
      {"id", w.id()},
      {"text", w.text()},
      {"style", w.style()},
      {"exStyle", w.ex_style()},
      {"rect", {{"x", w.rect().x}, {"y", w.rect().y}, {"cx", w.rect().cx}, {"cy", w.rect().cy}}},
      {"enabled", w.enabled()},
      {"visible", w.visible()},
      {"parent", w.parent()},
  };
  // A dialog gets these fields even when it is a child, so an embedded dialog still reports its
  // font, focus and default button.
  if (w.is_top_level() || w.kind() == WindowKind::kDialog) {
    out["owner"] = w.owner();
    out["templateId"] = w.template_id();
    out["font"] = {{"name", w.font_name()}, {"size", w.font_size()}};
    out["focus"] = w.focus();
    out["defaultId"] = w.default_id();
    // The menu field is present only when the window has a menu.
    if (w.menu()) out["menu"] = MenuItemsToJson(w.menu()->items);
  }
  AddKindState(w, out);
  if (with_children) {
    json children = json::array();
    // A child handle that the window system no longer finds is skipped, not written as null.
    for (Hwnd c : w.children()) {
      if (const Window* child = WindowSystem::Get().Find(c)) {
        children.push_back(WindowToJson(*child, true));
      }
    }
    out["children"] = std::move(children);
  }
  return out;
}

namespace {

// Wire names of the input kinds. InputFromJson scans this table, so a kind missing here can never
// be read back.
constexpr std::pair<InputKind, const char*> kKinds[] = {
    {InputKind::kClick, "click"},         {InputKind::kDoubleClick, "doubleclick"},
    {InputKind::kRightClick, "rightclick"}, {InputKind::kSetText, "settext"},
    {InputKind::kSelect, "select"},       {InputKind::kExpand, "expand"},
    {InputKind::kColumnClick, "columnclick"}, {InputKind::kMenuCommand, "menu"},
    {InputKind::kClose, "close"},         {InputKind::kKey, "key"},
    {InputKind::kNavigate, "navigate"},   {InputKind::kDrop, "drop"},
};

// Writes 'out' only when the value fits T; on any failure 'out' is left as it was. The library
// stores non-negative JSON integers as unsigned, so they take the first branch and are checked
// only against T's maximum; negatives take the second. With a 32-bit unsigned T, 4294967296 fails
// the maximum check and -1 fails the minimum of 0.
template <class T>
bool ReadInteger(const json& object, const char* name, T& out) {
  auto it = object.find(name);
  if (it == object.end()) return true;  // absent: keep the default
  // Fractions, strings, booleans and null are refused here.
  if (!it->is_number_integer()) return false;
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(v);
    return true;
  }
  const auto v = it->get<std::int64_t>();
  // The v > 0 test keeps a negative value from being cast to a huge unsigned one before the
  // maximum check.
  if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
    return false;
  }
  out = static_cast<T>(v);
  return true;
}

}  // namespace

// Click, double click, right click and column click fall to the default branch and carry the item.
json InputToJson(const InputEvent& e) {
  json out = {{"kind", InputKindName(e.kind)}, {"handle", e.window}};
  switch (e.kind) {
    case InputKind::kSelect: out["items"] = e.items; break;
    case InputKind::kSetText:
    case InputKind::kNavigate: out["text"] = e.text; break;
    case InputKind::kMenuCommand: out["command"] = e.command; break;
    case InputKind::kKey: out["key"] = e.key; break;
    case InputKind::kExpand:
      out["item"] = e.item;
      out["expand"] = e.flag;
      break;
    case InputKind::kDrop:
      out["item"] = e.item;
      out["target"] = e.target;
      break;
    // A close names only its window.
    case InputKind::kClose: break;
    default: out["item"] = e.item; break;
  }
  return out;
}

// Each integer field is read whatever the kind, so a field that does not belong to the kind is
// still range-checked and kept.
std::optional<InputEvent> InputFromJson(const json& in) {
  if (!in.is_object()) return std::nullopt;
  auto kind = in.find("kind");
  if (kind == in.end() || !kind->is_string()) return std::nullopt;
  InputEvent e;
  bool known = false;
  // There is no break, but the names are distinct, so at most one entry matches.
  for (auto [k, name] : kKinds) {
    if (*kind == name) {
      e.kind = k;
      known = true;
    }
  }
  // The handle is required even though ReadInteger itself accepts an absent field.
  if (!known || !in.contains("handle")) return std::nullopt;
  if (!ReadInteger(in, "handle", e.window) || !ReadInteger(in, "item", e.item) ||
      !ReadInteger(in, "command", e.command) || !ReadInteger(in, "key", e.key) ||
      !ReadInteger(in, "target", e.target)) {
    return std::nullopt;
  }
  if (auto items = in.find("items"); items != in.end()) {
    // Items must be an array of at most a million integers; the cap bounds the memory one message
    // can make the process use.
    if (!items->is_array() || items->size() > 1'000'000) return std::nullopt;
    for (const json& i : *items) {
      if (!i.is_number_integer()) return std::nullopt;
      e.items.push_back(i.get<std::int64_t>());
    }
  }
  if (auto text = in.find("text"); text != in.end()) {
    if (!text->is_string()) return std::nullopt;
    e.text = text->get<std::string>();
  }
  if (auto expand = in.find("expand"); expand != in.end()) {
    if (!expand->is_boolean()) return std::nullopt;
    e.flag = expand->get<bool>();
  }
  return e;
}

// Compact output that keeps non-ASCII text as UTF-8. The replace handler turns invalid UTF-8 into
// the replacement character, where the library's default handler would throw.
std::string DumpMessage(const json& message) {
  return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace plat::ui
