/*
 * Converts task records from a snap-in into TaskpadTask values, renders them as an HTML page of
 * links, and maps a clicked link back to its task. Each link's address is the prefix plus the
 * task's index in the vector. TaskIndexOf is therefore only meaningful against the same vector
 * that TaskpadHtml was given.
 */
#include "console/taskpad_page.h"

#include <charconv>

#include "console/view_address.h"
#include "platform/base/text.h"
#include "platform/mmc/task_enumerator.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

namespace {
std::string Text(const char16_t* s) { return s ? Utf16ToUtf8(s) : std::string(); }
}  // namespace

TaskpadTask TakeTask(MmcTask& record) {
  TaskpadTask task;
  task.text = Text(record.szText);
  task.help = Text(record.szHelpString);
  const MmcTaskDisplayObject& display = record.sDisplayObject;
  // Symbol tasks keep their symbol string. Any other display type uses the mouse-off bitmap,
  // turned into a data: address that is empty when the resource cannot be loaded.
  if (display.eDisplayType == MMC_TASK_DISPLAY_TYPE_SYMBOL) {
    task.symbol = Text(display.szSymbolString);
  } else if (display.szMouseOffBitmap) {
    task.image = ResourceDataAddress(Text(display.szMouseOffBitmap));
  }
  task.action = record.eActionType;
  switch (record.eActionType) {
    case MMC_ACTION_ID: task.command = record.nCommandID; break;
    case MMC_ACTION_LINK: task.target = Text(record.szActionURL); break;
    case MMC_ACTION_SCRIPT: task.target = Text(record.szScript); break;
    default: break;
  }
  // All the strings were copied above, so the record's strings can be freed here.
  FreeTaskStrings(record);
  return task;
}

std::string TaskpadHtml(const std::string& title, const std::vector<TaskpadTask>& tasks) {
  std::string html =
      "<html><head><style>body{font-family:sans-serif}.task{margin:8px 0}"
      ".task img{vertical-align:middle;margin-right:6px}.help{color:#555;font-size:smaller}"
      "</style></head><body><h2>" + HtmlEscape(title) + "</h2>\n";
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const TaskpadTask& t = tasks[i];
    html += "<div class=\"task\"><a href=\"" + std::string(kTaskLinkPrefix) + std::to_string(i) +
            "\" title=\"" + HtmlEscape(t.help) + "\">";
    if (!t.image.empty()) html += "<img src=\"" + HtmlEscape(t.image) + "\" alt=\"\">";
    if (!t.symbol.empty()) html += "<span class=\"symbol\">" + HtmlEscape(t.symbol) + "</span> ";
    html += HtmlEscape(t.text) + "</a>";
    if (!t.help.empty()) html += "<div class=\"help\">" + HtmlEscape(t.help) + "</div>";
    html += "</div>\n";
  }
  html += "</body></html>";
  return html;
}

int TaskIndexOf(const std::string& address) {
  const std::string_view prefix = kTaskLinkPrefix;
  // Example: "mconsole-task:3" gives 3, while "mconsole-task:3x", "mconsole-task:-2" and
  // "mconsole-task:" each give -1, because the number must fill the rest of the address and be
  // non-negative.
  if (address.compare(0, prefix.size(), prefix) != 0) return -1;
  int index = -1;
  const char* begin = address.data() + prefix.size();
  const char* end = address.data() + address.size();
  auto [p, ec] = std::from_chars(begin, end, index);
  return ec == std::errc() && p == end && index >= 0 ? index : -1;
}

}  // namespace mconsole
