#pragma once
// Named points in the writing of a store where the fault tests stop a backup (a kill, as a
// crash or a power cut would), and a switch to the folder swap that every file system offers.
// Without a hook the points cost one call each.
#include <string_view>

namespace backup {

// Called at each named point while a backup folder is written or swapped in.
void FaultPoint(std::string_view name);

namespace testing {

using FaultHook = void (*)(std::string_view point);
// Installs the hook the points call (nullptr: none).
void SetFaultHook(FaultHook hook);
// Makes the folder swap use two renames, as on file systems that cannot exchange two folders.
void ForceRenameSwap(bool force);
bool RenameSwapForced();

}  // namespace testing
}  // namespace backup
