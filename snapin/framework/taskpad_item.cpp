#include "snapin/framework/taskpad_item.h"

#include <cstdio>
#include <vector>

#include "platform/base/text.h"
#include "platform/com/task_memory.h"
#include "platform/mmc/task_enumerator.h"
#include "platform/resources/module.h"
#include "snapin/framework/module_resources.h"

using namespace plat;
using namespace plat::mmc;

HRESULT CTaskpadItem::TaskNotify(IConsole*, Variant*, Variant*) { return E_NOTIMPL; }

HRESULT CTaskpadItem::EnumTasks(const char16_t*, IEnumTASK**) { return E_NOTIMPL; }

namespace {

// A fresh task-memory copy; false when out of memory.
bool Copy(const std::string& text, char16_t** out) {
  *out = com::TaskMemString(Utf8ToUtf16(text));
  return *out != nullptr;
}

bool Fill(const TaskRow& row, const std::string& prefix, MmcTask* task) {
  bool ok = true;
  MmcTaskDisplayObject& display = task->sDisplayObject;
  // Symbol rows reuse the two image fields and the symbol for the font-family, font-file address
  // and symbol strings. Null fields become empty strings.
  if (row.display == TaskRow::kSymbol) {
    ok = Copy(row.mouse_over_image ? row.mouse_over_image : "", &display.szFontFamilyName) &&
         Copy(row.mouse_off_image ? row.mouse_off_image : "", &display.szURLtoEOT) &&
         Copy(row.symbol ? row.symbol : "", &display.szSymbolString);
  } else {
    const std::string image = prefix + (row.mouse_over_image ? row.mouse_over_image : "");
    ok = Copy(image, &display.szMouseOverBitmap) && Copy(image, &display.szMouseOffBitmap);
  }
  display.eDisplayType = MMC_TASK_DISPLAY_TYPE_BITMAP;
  // && stops at the first failed copy, so the later fields stay null.
  ok = ok && Copy(row.text, &task->szText) && Copy(row.help, &task->szHelpString);
  task->eActionType = static_cast<MmcActionType>(row.action);
  switch (row.action) {
    case TaskRow::kCommand: task->nCommandID = row.command; break;
    case TaskRow::kLink: ok = ok && Copy(row.target, &task->szActionURL); break;
    case TaskRow::kScript: ok = ok && Copy(row.target, &task->szScript); break;
  }
  return ok;
}

}  // namespace

HRESULT EnumerateTaskRows(std::span<const TaskRow> rows, IEnumTASK** tasks) {
  if (!tasks) return E_POINTER;
  *tasks = nullptr;
  const std::string module = SnapInModulePath();
  if (module.empty()) return E_FAIL;
  const std::string prefix = "res://" + module + "/";
  // The records are value-initialized, so the strings of records not yet filled are null when they
  // are freed.
  std::vector<MmcTask> records(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!Fill(rows[i], prefix, &records[i])) {
      for (MmcTask& record : records) FreeTaskStrings(record);
      return E_FAIL;
    }
  }
  return CreateTaskEnumerator(std::move(records), tasks);
}

HRESULT TaskpadViewAddress(const void* node, char16_t** view) {
  if (!view) return E_POINTER;
  char hex[32];
  // The address is written in lowercase hex without 0x, so a node at 0x1a2b ends the address with
  // "#1a2b".
  std::snprintf(hex, sizeof hex, "%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(node)));
  // This uses the main module, while task images use the snap-in's module.
  const std::string address = "res://" + res::ModuleFileName(res::MainModule()) + "/default.htm#" + hex;
  *view = com::TaskMemString(Utf8ToUtf16(address));
  return *view ? S_OK : E_OUTOFMEMORY;
}
