/*
 * Keeps each display client's windows as trees and turns the JSON messages a client sends into
 * events for the page. Apply dispatches on "type": create checks the whole new tree before
 * anything changes, then replaces a shown window's subtree or inserts a new one; update replaces a
 * window's state but keeps its place; destroy removes a subtree. Windows are stored flat by
 * handle, each node holding its state without children, its parent handle and depth; Nested
 * rebuilds the trees for events and for Snapshot, which lists clients in the order they were
 * added.
 */
#include "desktop/window_store.h"

#include <algorithm>
#include <limits>
#include <set>

#include "platform/ui/web_address.h"

namespace webdesk {

using nlohmann::json;

// Accepts only integers from 1 to the largest Handle; unsigned and signed numbers are checked
// apart so neither cast can wrap. For example -1, 0, 2.5 and "5" all give nullopt.
std::optional<Handle> ReadHandle(const json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v == 0 || v > std::numeric_limits<Handle>::max()) return std::nullopt;
    return static_cast<Handle>(v);
  }
  const auto v = value.get<std::int64_t>();
  if (v <= 0 || v > static_cast<std::int64_t>(std::numeric_limits<Handle>::max())) {
    return std::nullopt;
  }
  return static_cast<Handle>(v);
}

namespace {

// A missing member and a bad value both give nullopt.
std::optional<Handle> MemberHandle(const json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() ? std::nullopt : ReadHandle(*it);
}

// The parent a window object names; 0 (top level) when absent or 0.
std::optional<Handle> ParentOf(const json& window) {
  auto it = window.find("parent");
  // 0 is allowed here, though ReadHandle refuses it, because it means top level; any other value
  // must be a valid handle, so "parent": -3 fails.
  if (it == window.end() || (it->is_number_integer() && *it == 0)) return Handle{0};
  return ReadHandle(*it);
}

// Checks a window tree before anything changes: objects with handles, children in arrays, no
// handle twice, not deeper than the limit. Collects the handles.
bool ValidTree(const json& window, int depth, std::set<Handle>& handles) {
  // depth starts at the depth the tree will have in the store, so the limit bounds its final
  // place, not only its own height.
  if (!window.is_object() || depth > kMaxWindowDepth) return false;
  const std::optional<Handle> h = MemberHandle(window, "handle");
  // A handle appearing twice anywhere in the new tree fails the whole create.
  if (!h || !handles.insert(*h).second) return false;
  auto children = window.find("children");
  if (children == window.end()) return true;
  // children present but not an array fails; an empty array is accepted.
  if (!children->is_array()) return false;
  for (const json& c : *children) {
    if (!ValidTree(c, depth + 1, handles)) return false;
  }
  return true;
}

json WithoutChildren(const json& window) {
  json state = window;
  state.erase("children");
  return state;
}

}  // namespace

void WindowStore::AddClient(ClientId client) {
  // A client added twice keeps its first place and its windows; order_ holds it only once.
  if (clients_.emplace(client, Client{}).second) order_.push_back(client);
}

std::optional<json> WindowStore::RemoveClient(ClientId client) {
  // An unknown client gives no event; a known one gives a "gone" event for the page.
  if (clients_.erase(client) == 0) return std::nullopt;
  std::erase(order_, client);
  return json{{"type", "gone"}, {"client", client}};
}

bool WindowStore::Apply(ClientId id, const json& message, std::vector<json>& events) {
  auto it = clients_.find(id);
  // An unknown client or a message that is not an object changes nothing.
  if (it == clients_.end() || !message.is_object()) return false;
  Client& c = it->second;
  auto type_it = message.find("type");
  if (type_it == message.end() || !type_it->is_string()) return false;
  const std::string& type = type_it->get_ref<const std::string&>();

  if (type == "create" || type == "update") {
    auto window = message.find("window");
    if (window == message.end() || !window->is_object()) return false;
    return type == "create" ? ApplyCreate(id, c, *window, events)
                            : ApplyUpdate(id, c, *window, events);
  }
  if (type == "destroy") return ApplyDestroy(id, c, message, events);
  if (type == "stack") {
    auto modal = message.find("modal");
    if (modal == message.end() || !modal->is_array()) return false;
    std::vector<Handle> stack;
    // The whole modal list is read before any change, so one bad handle leaves the old stack and
    // active window as they were.
    for (const json& h : *modal) {
      const std::optional<Handle> handle = ReadHandle(h);
      if (!handle) return false;
      stack.push_back(*handle);
    }
    Handle active = 0;
    // "active" absent or 0 means no active window; any other value must be a valid handle.
    if (auto a = message.find("active"); a != message.end() && !(a->is_number_integer() && *a == 0)) {
      const std::optional<Handle> handle = ReadHandle(*a);
      if (!handle) return false;
      active = *handle;
    }
    c.modal = std::move(stack);
    c.active = active;
    events.push_back({{"type", "stack"}, {"client", id}, {"modal", c.modal}, {"active", active}});
    return true;
  }
  if (type == "busy") {
    auto busy = message.find("busy");
    if (busy == message.end() || !busy->is_boolean()) return false;
    c.busy = busy->get<bool>();
    events.push_back({{"type", "busy"}, {"client", id}, {"busy", c.busy}});
    return true;
  }
  if (type == "open") {
    // Nothing to keep: the page opens the tab once. Only web addresses, checked here again,
    // so no client can make the browser run script or read local files.
    auto address = message.find("address");
    // Refused here as well as by the sender: the address must pass IsWebAddress or no event is
    // made.
    if (address == message.end() || !address->is_string() ||
        !plat::ui::IsWebAddress(address->get_ref<const std::string&>())) {
      return false;
    }
    events.push_back({{"type", "open"}, {"client", id}, {"address", *address}});
    return true;
  }
  if (type == "hello") {
    auto pid = message.find("pid");
    auto program = message.find("program");
    // Members of the wrong type are ignored rather than failing, so hello always succeeds and
    // reports the client's current details.
    if (pid != message.end() && pid->is_number_integer()) c.pid = pid->get<std::int64_t>();
    if (program != message.end() && program->is_string()) c.program = program->get<std::string>();
    events.push_back(ClientJson(id, c));
    // ClientJson has no type of its own; the same fields serve in the snapshot, where no type is
    // set.
    events.back()["type"] = "client";
    return true;
  }
  return false;
}

bool WindowStore::ApplyCreate(ClientId id, Client& c, const json& window,
                              std::vector<json>& events) {
  const std::optional<Handle> parent = ParentOf(window);
  if (!parent) return false;
  int depth = 0;
  if (*parent != 0) {
    auto p = c.windows.find(*parent);
    if (p == c.windows.end()) return false;
    // A new window sits one level below its parent; top-level windows are at depth 0.
    depth = p->second.depth + 1;
  }
  std::set<Handle> handles;
  // Validation happens before any change, so a refused create leaves the client's windows
  // untouched.
  if (!ValidTree(window, depth, handles)) return false;
  const Handle handle = *MemberHandle(window, "handle");
  // A window shown again replaces what was there; any other handle must be new.
  std::set<Handle> replaced;
  // When the handle is already shown, it and all its descendants are collected; those handles may
  // reappear in the new tree because they will be removed first.
  if (c.windows.count(handle)) {
    std::vector<Handle> pending{handle};
    while (!pending.empty()) {
      const Handle h = pending.back();
      pending.pop_back();
      replaced.insert(h);
      const Node& n = c.windows.at(h);
      pending.insert(pending.end(), n.children.begin(), n.children.end());
    }
    // For example, recreating window 1 under its own child 2 fails, since 2 would vanish with the
    // old tree.
    if (replaced.count(*parent)) return false;  // under itself
  }
  // Every other handle in the new tree must be unused: a tree naming 7 fails when 7 is a window
  // outside the replaced subtree.
  for (Handle h : handles) {
    if (c.windows.count(h) && !replaced.count(h)) return false;
  }
  if (!replaced.empty()) RemoveTree(c, handle);
  Insert(c, window, *parent, depth);
  // The event carries the stored tree rebuilt by Nested, with each "parent" set by the store.
  events.push_back({{"type", "create"}, {"client", id}, {"window", Nested(c, handle)}});
  return true;
}

void WindowStore::Insert(Client& c, const json& window, Handle parent, int depth) {
  const Handle handle = *MemberHandle(window, "handle");
  Node node;
  // The stored state overwrites any "parent" the client gave; children live only as handles in the
  // node.
  node.state = WithoutChildren(window);
  node.state["parent"] = parent;
  node.parent = parent;
  node.depth = depth;
  c.windows[handle] = std::move(node);
  if (parent == 0) {
    c.top_levels.push_back(handle);
  } else {
    // A new or replaced window is appended, so a window shown again moves to the end of its
    // siblings.
    c.windows.at(parent).children.push_back(handle);
  }
  if (auto children = window.find("children"); children != window.end()) {
    // No checks are needed here: ValidTree has already accepted every child object and handle.
    for (const json& child : *children) Insert(c, child, handle, depth + 1);
  }
}

bool WindowStore::ApplyUpdate(ClientId id, Client& c, const json& window,
                              std::vector<json>& events) {
  const std::optional<Handle> handle = MemberHandle(window, "handle");
  if (!handle) return false;
  auto it = c.windows.find(*handle);
  if (it == c.windows.end()) return false;
  Node& node = it->second;
  // Everything but the children and the place in the tree.
  node.state = WithoutChildren(window);
  node.state["parent"] = node.parent;
  events.push_back({{"type", "update"}, {"client", id}, {"window", node.state}});
  return true;
}

bool WindowStore::ApplyDestroy(ClientId id, Client& c, const json& message,
                               std::vector<json>& events) {
  const std::optional<Handle> handle = MemberHandle(message, "handle");
  // Destroying an unknown handle fails and sends no event.
  if (!handle || !c.windows.count(*handle)) return false;
  RemoveTree(c, *handle);
  events.push_back({{"type", "destroy"}, {"client", id}, {"handle", *handle}});
  return true;
}

void WindowStore::RemoveTree(Client& c, Handle handle) {
  auto it = c.windows.find(handle);
  if (it == c.windows.end()) return;
  // Read before the loop erases the node, since it is needed to unlink the root afterwards.
  const Handle parent = it->second.parent;
  std::vector<Handle> pending{handle};
  while (!pending.empty()) {
    const Handle h = pending.back();
    pending.pop_back();
    auto n = c.windows.find(h);
    if (n == c.windows.end()) continue;
    pending.insert(pending.end(), n->second.children.begin(), n->second.children.end());
    c.windows.erase(n);
  }
  // Only the root is unlinked from its parent or the top levels; its descendants went with it.
  if (parent == 0) {
    std::erase(c.top_levels, handle);
  } else if (auto p = c.windows.find(parent); p != c.windows.end()) {
    std::erase(p->second.children, handle);
  }
}

// Recursive over children; at() expects the handle to exist, and callers pass only stored handles.
json WindowStore::Nested(const Client& c, Handle handle) const {
  const Node& n = c.windows.at(handle);
  json out = n.state;
  json children = json::array();
  for (Handle h : n.children) children.push_back(Nested(c, h));
  // Every window in the output has a children array, empty for a leaf.
  out["children"] = std::move(children);
  return out;
}

json WindowStore::ClientJson(ClientId id, const Client& c) const {
  return {{"client", id}, {"pid", c.pid},       {"program", c.program},
          {"busy", c.busy}, {"modal", c.modal}, {"active", c.active}};
}

json WindowStore::Snapshot() const {
  json clients = json::array();
  // order_ gives the order in which clients were added; clients_ alone would give id order.
  for (ClientId id : order_) {
    const Client& c = clients_.at(id);
    json entry = ClientJson(id, c);
    json windows = json::array();
    for (Handle h : c.top_levels) windows.push_back(Nested(c, h));
    entry["windows"] = std::move(windows);
    clients.push_back(std::move(entry));
  }
  return {{"type", "snapshot"}, {"clients", std::move(clients)}};
}

// An unknown client counts as zero, the same as one with no windows.
std::size_t WindowStore::WindowCount(ClientId client) const {
  auto it = clients_.find(client);
  return it == clients_.end() ? 0 : it->second.windows.size();
}

bool WindowStore::HasWindow(ClientId client, Handle handle) const {
  return WindowState(client, handle) != nullptr;
}

const json* WindowStore::WindowState(ClientId client, Handle handle) const {
  auto it = clients_.find(client);
  if (it == clients_.end()) return nullptr;
  auto w = it->second.windows.find(handle);
  return w == it->second.windows.end() ? nullptr : &w->second.state;
}

// Only windows of kind webview; a missing or non-string html gives empty content, and "trusted"
// changes the default only when it is a boolean.
std::optional<WebViewContent> WindowStore::WebView(ClientId client, Handle handle) const {
  const json* state = WindowState(client, handle);
  if (!state) return std::nullopt;
  auto kind = state->find("kind");
  if (kind == state->end() || *kind != "webview") return std::nullopt;
  WebViewContent content;
  if (auto html = state->find("html"); html != state->end() && html->is_string()) {
    content.html = html->get<std::string>();
  }
  if (auto trusted = state->find("trusted"); trusted != state->end() && trusted->is_boolean()) {
    content.trusted = trusted->get<bool>();
  }
  return content;
}

}  // namespace webdesk
