#pragma once
// Taskpads: the second base of the nodes that show a taskpad, the table their tasks are
// written in, and the address of the console's taskpad page for a node.
#include <cstdint>
#include <span>
#include <string>

#include "platform/mmc/console_interfaces.h"

class CTaskpadItem {
 public:
  virtual ~CTaskpadItem() = default;
  // A command task was chosen; its command number is the integer in arg.
  virtual HRESULT TaskNotify(plat::mmc::IConsole* console, plat::mmc::Variant* arg, plat::mmc::Variant* param);
  virtual HRESULT EnumTasks(const char16_t* group, plat::mmc::IEnumTASK** tasks);
};

// One row of a task table.
struct TaskRow {
  enum Display : std::uint32_t { kSymbol = 1, kImage = 2 };
  enum Action : std::uint32_t { kCommand = 0, kLink = 1, kScript = 2 };

  Display display;
  const char* mouse_over_image;  // a module resource's name (image rows)
  const char* mouse_off_image;
  const char* symbol;            // symbol rows
  const char* text;
  const char* help;
  Action action;
  std::int32_t command;          // kCommand
  const char* target;            // kLink: the address; kScript: the script
};

// An enumerator over the console task records of `rows`, in order. Image rows address the
// module's pictures as "res://" + module file + "/" + name. E_FAIL when no record could be
// built (no module path, or no memory), E_POINTER without `tasks`.
HRESULT EnumerateTaskRows(std::span<const TaskRow> rows, plat::mmc::IEnumTASK** tasks);

// The console's taskpad page for a node, in task memory: "res://" + the console program's path
// + "/default.htm#" + the node's address in lower-case hexadecimal (the taskpad group).
HRESULT TaskpadViewAddress(const void* node, char16_t** view);
