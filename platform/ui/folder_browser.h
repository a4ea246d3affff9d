#pragma once
// The folder browser: a modal dialog with a tree of folders below a root, each read when it is
// first opened. The user picks a folder and the browser returns its path; files are listed
// (with kIncludeFiles) but cannot be chosen.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/types.h"

namespace plat::ui {

namespace browse_flags {
constexpr std::uint32_t kReturnOnlyFsDirs = 0x1;
constexpr std::uint32_t kReturnFsAncestors = 0x8;
constexpr std::uint32_t kIncludeFiles = 0x4000;  // files are listed too (never returned)
}  // namespace browse_flags

// Control ids of the browser dialog.
constexpr std::uint32_t kBrowseTreeId = 0x3741;
constexpr std::uint32_t kBrowseTitleId = 0x3742;

struct FolderBrowserOptions {
  std::string title;                  // the prompt above the tree
  std::uint32_t flags = browse_flags::kReturnOnlyFsDirs;
  std::filesystem::path root = "/";   // the top of the tree
};

// nullopt when the user cancelled (or the browser could not run).
std::optional<std::filesystem::path> BrowseForFolder(Hwnd owner, const FolderBrowserOptions& options);

}  // namespace plat::ui
