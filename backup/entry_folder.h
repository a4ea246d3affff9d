#pragma once
// A GPO's backup folder in the store (store_layout.h) is written whole or not at all. A new
// backup is copied into a folder beside it ("{GUID}.partial"), and only when the copy of the
// GPO's folder and the dump are complete is it swapped in for the earlier backup, in one step
// where the file system can exchange two folders, else by two renames (the earlier backup set
// aside as "{GUID}.replaced" for the moment between). A failed or killed backup therefore
// leaves the earlier backup as it was; a kill between the two renames is undone by the next
// look at that folder. The names reserved for link and security data are carried over.
#include <string_view>

#include "platform/base/status_or.h"

namespace backup {

// Writes the backup folder `entry` afresh: GPO\ a copy of `gpo_folder` (everything below it),
// and gpoprop.dat holding `dump`.
plat::Status WriteEntryFolder(std::string_view entry, std::string_view gpo_folder, std::string_view dump);

// Deletes the backup folder with everything in it (and what a failed backup left beside it).
// A folder that does not exist counts as deleted.
plat::Status DeleteEntryFolder(std::string_view entry);

// Puts back an earlier backup that a kill left set aside between the two renames of a swap.
void RecoverEntryFolder(std::string_view entry);

}  // namespace backup
