#pragma once
// What the desktop knows of its clients: each client's windows as the client last described
// them (see platform/ui/DISPLAY_PROTOCOL.md), its modal stack, active window and busy state.
// Applying a client's message changes this state and yields the events the browser needs to
// follow; a snapshot gives a browser that (re)connects the whole picture (a client's request to
// open a web address in a new tab is an event only, never part of a snapshot). Not thread-safe.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace webdesk {

using ClientId = std::uint32_t;
using Handle = std::uint32_t;

// Windows nested deeper than this are refused (real ones nest four deep: a sheet, a page,
// a control). Keeps every walk over the tree shallow.
inline constexpr int kMaxWindowDepth = 32;

struct WebViewContent {
  std::string html;
  bool trusted = false;  // the client vouches for its scripts
};

class WindowStore {
 public:
  void AddClient(ClientId client);
  bool HasClient(ClientId client) const { return clients_.count(client) != 0; }
  // Forgets the client and its windows; the browser event that says so, or nullopt for an
  // unknown client.
  std::optional<nlohmann::json> RemoveClient(ClientId client);

  // Applies one message of a client. Returns false (and changes nothing) when the message is
  // not understood: an unknown type or client, missing or mistyped members, a window that does
  // not exist. Events for the browser are appended to 'events'.
  bool Apply(ClientId client, const nlohmann::json& message, std::vector<nlohmann::json>& events);

  // Every client with its windows, as one browser event.
  nlohmann::json Snapshot() const;

  std::size_t WindowCount(ClientId client) const;
  bool HasWindow(ClientId client, Handle handle) const;
  // The state the desktop holds for a window (without children), or nullptr.
  const nlohmann::json* WindowState(ClientId client, Handle handle) const;
  std::optional<WebViewContent> WebView(ClientId client, Handle handle) const;

 private:
  struct Node {
    nlohmann::json state;  // the window object without its children
    Handle parent = 0;
    int depth = 0;
    std::vector<Handle> children;
  };
  struct Client {
    std::int64_t pid = 0;
    std::string program;
    bool busy = false;
    std::vector<Handle> modal;
    Handle active = 0;
    std::unordered_map<Handle, Node> windows;
    std::vector<Handle> top_levels;  // in the order they were shown
  };

  bool ApplyCreate(ClientId id, Client& c, const nlohmann::json& window,
                   std::vector<nlohmann::json>& events);
  bool ApplyUpdate(ClientId id, Client& c, const nlohmann::json& window,
                   std::vector<nlohmann::json>& events);
  bool ApplyDestroy(ClientId id, Client& c, const nlohmann::json& message,
                    std::vector<nlohmann::json>& events);
  void Insert(Client& c, const nlohmann::json& window, Handle parent, int depth);
  void RemoveTree(Client& c, Handle handle);
  nlohmann::json Nested(const Client& c, Handle handle) const;
  nlohmann::json ClientJson(ClientId id, const Client& c) const;

  std::unordered_map<ClientId, Client> clients_;
  std::vector<ClientId> order_;
};

// A handle as the protocol writes it: an integer 1..2^32-1.
std::optional<Handle> ReadHandle(const nlohmann::json& value);

}  // namespace webdesk
