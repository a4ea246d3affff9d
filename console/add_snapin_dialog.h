#pragma once
// The Add/Remove Snap-in dialog: the stand-alone snap-ins registered on this machine with what
// their About objects say, and the snap-ins of the console. Adding and removing act at once.
#include <cstdint>

#include "platform/ui/types.h"

namespace mconsole {

class Console;

inline constexpr const char* kAddRemoveTitle = "Add/Remove Snap-in";
namespace add_remove {
constexpr std::uint32_t kAvailable = 200;    // list view: snap-in, vendor, version
constexpr std::uint32_t kDescription = 201;  // the selected snap-in's description
constexpr std::uint32_t kAdded = 202;        // list box: the console's snap-ins
constexpr std::uint32_t kAdd = 203;
constexpr std::uint32_t kRemove = 204;
constexpr std::uint32_t kAbout = 205;
}  // namespace add_remove

void RunAddRemoveDialog(Console& console, plat::ui::Hwnd owner);

}  // namespace mconsole
