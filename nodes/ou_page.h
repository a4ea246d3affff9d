#pragma once
// The "Object" page of the domain object or an OU: its relative name, its path and the users,
// groups and computers directly inside it. Read-only: applying writes nothing.
#include <string>

#include "nodes/page_notify_handle.h"
#include "platform/ui/property_page.h"

class COUPage : public plat::ui::PropertyPage {
 public:
  COUPage(SharedNotifyHandle notify_handle, std::string object_path);

  const std::string& object_path() const { return object_path_; }

 private:
  void OnInit();
  void OnHelpRequest() {}

  SharedNotifyHandle notify_handle_;
  std::string object_path_;
};
