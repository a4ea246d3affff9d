#pragma once
// Folder operations on GPO folders, backup stores and their copies: 8-bit platform paths, "\" or
// "/" separating, UNC paths through the share table, components matched without regard to case.
// Each stops at the first failing file operation and leaves what was already done; the thread's
// last error (plat::GetLastError) then says why.
//
// DeleteTree and CopyTree are the platform's one folder walk (platform/files/folder_walk.h): a
// symbolic link is never followed (DeleteTree removes the link itself, never what it points to;
// CopyTree refuses it, ERROR_NOT_SUPPORTED), and a listed name that a path would read as another
// place ("..\..\{B}") stops the walk with ERROR_INVALID_NAME.
#include <string_view>

// Deletes everything below `path`, and with remove_self the folder itself. A path that does not
// exist counts as success, a file is no folder (ERROR_DIRECTORY); a read-only file fails the walk
// and leaves the remaining entries.
bool DeleteTree(std::string_view path, bool remove_self);

// Creates every missing folder of `path`, outermost first; true when the folder exists at the end.
bool CreatePath(std::string_view path);

// Copies every file and folder of `source` into `target` (created as needed), replacing files of
// the same name and keeping the target's other files. A missing source has nothing to copy and
// counts as success; a target that is the source or lies inside it is refused
// (ERROR_INVALID_PARAMETER), as it would copy onto itself or for ever.
bool CopyTree(std::string_view source, std::string_view target);

// Whether `path` is `folder` or lies below it, both as they reach the disk (share table, letter
// case and links resolved); paths that do not exist yet compare by name.
bool FolderWithin(std::string_view path, std::string_view folder);
// Whether two paths reach one folder (each within the other): another host name of the share,
// another letter case or a link to it. Replacing a folder by a copy of itself would delete it first.
bool SameFolder(std::string_view a, std::string_view b);
