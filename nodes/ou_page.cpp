/*
 * Fills a read-only page once, at init. It binds the object, shows its name and path, then lists
 * the members returned by ListObjectMembers, each row with that member's image. A failed bind
 * shows a message and leaves every field empty. No apply handler is registered.
 */
#include "nodes/ou_page.h"

#include <vector>

#include "directory/ads_access.h"
#include "nodes/page_image_strip.h"
#include "nodes/page_members.h"
#include "nodes/page_texts.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

using namespace plat;

COUPage::COUPage(SharedNotifyHandle notify_handle, std::string object_path)
    : PropertyPage(SnapInModule(), IDD_OBJECT_PAGE, kObjectPageTitle),
      notify_handle_(std::move(notify_handle)),
      object_path_(std::move(object_path)) {
  OnInitDialog(&COUPage::OnInit);
  OnHelp(&COUPage::OnHelpRequest);
}

void COUPage::OnInit() {
  AdsObject object;
  if (FAILED(AdsBind(object_path_, &object))) {
    ui::MessageBox(hwnd(), kCannotReadObject, kPageMessageCaption);
    return;
  }
  SetItemText(IDC_OBJECT_NAME, AdsNameOf(object));
  SetItemText(IDC_OBJECT_PATH, AdsPathOf(object));

  ui::ListViewControl* list = ListView(IDC_OBJECT_MEMBERS);
  // Without the list control, the name and path are still shown.
  if (!list) return;
  list->SetImageList(ui::ImageListKind::kSmall, PageImageStrip(IDB_MEMBER_IMAGES));
  list->InsertColumn(0, kMembersColumn, kMembersColumnWidth);
  std::vector<ObjectMember> members;
  ListObjectMembers(object, &members);
  for (const ObjectMember& member : members) list->InsertItem(list->count(), member.name, member.image);
}
