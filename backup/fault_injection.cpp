/*
 * Holds the process-wide fault hook and the rename-swap switch that tests set; FaultPoint forwards
 * each point name to the hook only when one is installed.
 */
#include "backup/fault_injection.h"

namespace backup {
namespace {

testing::FaultHook g_hook = nullptr;
bool g_force_rename_swap = false;

}  // namespace

void FaultPoint(std::string_view name) {
  if (g_hook) g_hook(name);
}

namespace testing {

void SetFaultHook(FaultHook hook) { g_hook = hook; }
void ForceRenameSwap(bool force) { g_force_rename_swap = force; }
bool RenameSwapForced() { return g_force_rename_swap; }

}  // namespace testing
}  // namespace backup
