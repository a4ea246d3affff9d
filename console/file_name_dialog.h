#pragma once
// The console's simple Open and Save As dialogs: a file name typed by the user.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/types.h"

namespace mconsole {

inline constexpr const char* kOpenTitle = "Open";
inline constexpr const char* kSaveAsTitle = "Save As";
constexpr std::uint32_t kFileNameEdit = 100;

// The chosen file (absolute; ".msc" added to a name without extension), or nothing when
// cancelled. 'initial' fills the field.
std::optional<std::filesystem::path> AskFileName(const char* title, const std::string& initial,
                                                 plat::ui::Hwnd owner);

}  // namespace mconsole
