#pragma once
// The JSON forms of the display protocol (see DISPLAY_PROTOCOL.md): windows as the display
// sees them, and input events. Secrets stay in the process: a password field's text is never
// written, nor is item data (it holds the process's own values).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/input.h"
#include "platform/ui/window.h"

namespace plat::ui {

// A window's state; with its children (recursively) when asked.
nlohmann::json WindowToJson(const Window& window, bool with_children);

nlohmann::json InputToJson(const InputEvent& event);
// nullopt when the object is not a well-formed input event (unknown kind, missing or
// out-of-range handle, wrong types).
std::optional<InputEvent> InputFromJson(const nlohmann::json& event);

// Serialises a message; text that is not valid UTF-8 is replaced, never refused.
std::string DumpMessage(const nlohmann::json& message);

}  // namespace plat::ui
