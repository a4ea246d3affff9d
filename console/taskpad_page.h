#pragma once
// The console's taskpad page: the node's tasks as a page of links. Command tasks link to
// "mconsole-task:<n>" (the console calls the snap-in back), link tasks to the same with the
// console opening their address in a new browser tab; nothing in a task's text runs as markup.
#include <string>
#include <vector>

#include "platform/mmc/mmc_types.h"

namespace mconsole {

inline constexpr const char* kTaskLinkPrefix = "mconsole-task:";

struct TaskpadTask {
  std::string text, help;
  std::string image;   // a data: address, or ""
  std::string symbol;  // symbol tasks: the symbol string
  plat::mmc::MmcActionType action = plat::mmc::MMC_ACTION_ID;
  plat::mmc::LParam command = 0;
  std::string target;  // link address or script text
};

// Reads the records (freeing their strings); image addresses become data: addresses.
TaskpadTask TakeTask(plat::mmc::MmcTask& record);
std::string TaskpadHtml(const std::string& title, const std::vector<TaskpadTask>& tasks);
// The task index of a task link, or -1.
int TaskIndexOf(const std::string& address);

}  // namespace mconsole
