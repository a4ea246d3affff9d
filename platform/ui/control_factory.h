#pragma once
// Builds windows from dialog templates: the control a template line names, and a whole
// dialog with its controls (dialog units and styles kept as the template gives them).
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/resources/resource_types.h"
#include "platform/ui/window.h"

namespace plat::ui {

// The control for a template's class name (compared ignoring case). A class the window system
// does not know becomes a window of kind kUnknown that keeps its class name and text.
std::unique_ptr<Window> MakeControl(std::string_view class_name);

// Adds a control, as a template line describes it, to an existing window (a dialog, or a
// frame the program lays out itself). Returns its handle, kNoWindow when the parent is gone.
Hwnd AddControl(Hwnd parent, const res::DialogControl& line);

// Adds the dialog window and its controls to the window system, attached to 'handler'.
// A page inside a property sheet passes the sheet as parent; a top-level dialog its owner.
// Returns the dialog's handle (kNoWindow when the parent does not exist).
Hwnd BuildDialog(const res::DialogTemplate& dialog, std::uint32_t template_id, Hwnd parent,
                 Hwnd owner, MessageMap* handler);

}  // namespace plat::ui
