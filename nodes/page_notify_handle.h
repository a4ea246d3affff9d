#pragma once
// The console's change-notification handle of a property sheet, held by the pages the snap-in
// adds to it. The pages of one sheet share it; it is released once, with the last of them.
#include <cstdint>
#include <memory>

class PageNotifyHandle {
 public:
  explicit PageNotifyHandle(std::intptr_t handle) : handle_(handle) {}
  ~PageNotifyHandle();
  PageNotifyHandle(const PageNotifyHandle&) = delete;
  PageNotifyHandle& operator=(const PageNotifyHandle&) = delete;

  std::intptr_t get() const { return handle_; }

 private:
  std::intptr_t handle_;
};

using SharedNotifyHandle = std::shared_ptr<PageNotifyHandle>;
