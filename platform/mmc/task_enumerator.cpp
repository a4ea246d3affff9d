/*
 * Provides IEnumTASK over task records whose strings are in task memory. The list sits behind a
 * shared pointer whose deleter frees every string, so an enumerator and its clones share one list.
 * Next hands out deep copies made by CopyTask, and the caller frees them with FreeTaskStrings.
 */
#include "platform/mmc/task_enumerator.h"

#include <memory>

#include "platform/com/com_object.h"
#include "platform/com/task_memory.h"

namespace plat::mmc {

namespace {

// Every string field of a task record, so copy and free treat them alike.
template <class Task, class Fn>
void ForEachString(Task& task, Fn fn) {
  fn(task.sDisplayObject.szMouseOverBitmap);
  fn(task.sDisplayObject.szMouseOffBitmap);
  fn(task.sDisplayObject.szFontFamilyName);
  fn(task.sDisplayObject.szURLtoEOT);
  fn(task.sDisplayObject.szSymbolString);
  fn(task.szText);
  fn(task.szHelpString);
  fn(task.szActionURL);
  fn(task.szScript);
}

using TaskList = std::vector<MmcTask>;

void FreeAll(TaskList& tasks) {
  for (MmcTask& t : tasks) FreeTaskStrings(t);
}

class TaskEnumerator : public com::ComObject<IEnumTASK> {
 public:
  // 'position' is the index of the next task Next hands out; Clone passes its own, so the copy
  // continues from the same place.
  TaskEnumerator(std::shared_ptr<TaskList> tasks, std::size_t position)
      : tasks_(std::move(tasks)), position_(position) {}

  HRESULT Next(std::uint32_t count, MmcTask* tasks, std::uint32_t* fetched) override {
    if (fetched) *fetched = 0;
    if (count && !tasks) return E_POINTER;
    std::uint32_t done = 0;
    while (done < count && position_ < tasks_->size()) {
      if (!CopyTask((*tasks_)[position_], &tasks[done])) {
        // After a failed copy, the tasks already copied in this call are freed before returning.
        for (std::uint32_t i = 0; i < done; ++i) FreeTaskStrings(tasks[i]);
        return E_OUTOFMEMORY;
      }
      ++done;
      ++position_;
    }
    if (fetched) *fetched = done;
    // S_FALSE when the list ran out first: asking for 3 with 2 left copies 2 and sets *fetched to
    // 2.
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(std::uint32_t count) override {
    // The position never passes the list's end, so 'left' cannot underflow. Skipping 5 with 2 left
    // moves to the end and gives S_FALSE.
    const std::size_t left = tasks_->size() - position_;
    position_ += std::min<std::size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumTASK** copy) override {
    return com::CreateComObject<TaskEnumerator>(IEnumTASK::kIid, reinterpret_cast<void**>(copy),
                                                tasks_, position_);
  }

 private:
  std::shared_ptr<TaskList> tasks_;
  std::size_t position_;
};

}  // namespace

void FreeTaskStrings(MmcTask& task) {
  ForEachString(task, [](char16_t*& s) {
    com::TaskMemFree(s);
    s = nullptr;
  });
}

bool CopyTask(const MmcTask& from, MmcTask* to) {
  *to = from;
  bool ok = true;
  ForEachString(*to, [&ok](char16_t*& s) {
    if (!s) return;
    // Each non-null string is replaced by a fresh task-memory copy, so 'to' owns strings apart
    // from 'from'.
    s = com::TaskMemString(std::u16string_view(s));
    if (!s) ok = false;
  });
  if (!ok) FreeTaskStrings(*to);
  return ok;
}

HRESULT CreateTaskEnumerator(std::vector<MmcTask> tasks, IEnumTASK** enumerator) {
  // The tasks' strings belong to this function from the call on, so each failure path frees them.
  if (!enumerator) {
    FreeAll(tasks);
    return E_POINTER;
  }
  std::shared_ptr<TaskList> list;
  try {
    list = std::shared_ptr<TaskList>(new TaskList(std::move(tasks)), [](TaskList* l) {
      FreeAll(*l);
      delete l;
    });
  } catch (...) {
    FreeAll(tasks);
    return E_OUTOFMEMORY;
  }
  return com::CreateComObject<TaskEnumerator>(IEnumTASK::kIid,
                                              reinterpret_cast<void**>(enumerator), list, 0);
}

}  // namespace plat::mmc
