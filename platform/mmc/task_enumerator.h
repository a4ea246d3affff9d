#pragma once
// Task records of taskpads: a ready enumerator over a list of tasks, and freeing a record's
// strings.
#include <vector>

#include "platform/mmc/console_interfaces.h"

namespace plat::mmc {

// Frees every string of the record (task memory) and leaves them null.
void FreeTaskStrings(MmcTask& task);
// A deep copy whose strings are fresh task-memory copies; false when out of memory (the copy
// is then left with no strings).
bool CopyTask(const MmcTask& from, MmcTask* to);

// An enumerator that takes ownership of 'tasks' (their strings are freed with it). Next hands
// out copies.
HRESULT CreateTaskEnumerator(std::vector<MmcTask> tasks, IEnumTASK** enumerator);

}  // namespace plat::mmc
