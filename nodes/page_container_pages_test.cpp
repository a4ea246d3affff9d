// The pages the domain, OU and root nodes add to a property sheet, and the sheet's
// notification handle they hold.
#include "nodes/container_pages.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "nodes/ou_gpo_page.h"
#include "nodes/ou_page.h"
#include "platform/mmc/property_change.h"

namespace {

using namespace plat;

// A sheet that takes every page, or refuses them all.
struct FakeSheet : mmc::IPropertySheetCallback {
  // Only AddPage matters here; reference counting is stubbed because the sheet lives on the stack.
  HRESULT QueryInterface(const Guid&, void**) override { return E_NOINTERFACE; }
  std::uint32_t AddRef() override { return 1; }
  std::uint32_t Release() override { return 1; }
  HRESULT AddPage(mmc::HPropSheetPage page) override {
    if (refuse) return E_FAIL;
    // Wrapping each page in a unique_ptr gives the sheet ownership, so erasing an entry destroys
    // that page.
    pages.emplace_back(page);
    return S_OK;
  }
  HRESULT RemovePage(mmc::HPropSheetPage) override { return E_NOTIMPL; }

  bool refuse = false;
  std::vector<std::unique_ptr<ui::PropertyPage>> pages;
};

constexpr const char* kOu = "LDAP://DC1/OU=Sales,DC=corp,DC=example";

TEST(ContainerPages, GroupPolicyThenObjectForTheSamePath) {
  FakeSheet sheet;
  ASSERT_EQ(AddContainerPages(&sheet, 0, kOu), S_OK);
  ASSERT_EQ(sheet.pages.size(), 2u);
  auto* links = dynamic_cast<COUGpoPage*>(sheet.pages[0].get());
  auto* object = dynamic_cast<COUPage*>(sheet.pages[1].get());
  ASSERT_TRUE(links && object);
  EXPECT_EQ(links->title(), "Group Policy");
  EXPECT_EQ(links->object_path(), kOu);
  EXPECT_EQ(object->title(), "Object");
  EXPECT_EQ(object->object_path(), kOu);

  FakeSheet root;
  ASSERT_EQ(AddObjectPage(&root, 0, "LDAP://DC1"), S_OK);
  ASSERT_EQ(root.pages.size(), 1u);
  ASSERT_TRUE(dynamic_cast<COUPage*>(root.pages[0].get()));
  EXPECT_EQ(root.pages[0]->title(), "Object");

  // A null sheet is rejected with E_POINTER by both helpers.
  EXPECT_EQ(AddContainerPages(nullptr, 0, kOu), E_POINTER);
  EXPECT_EQ(AddObjectPage(nullptr, 0, kOu), E_POINTER);
}

TEST(ContainerPages, TheNotificationHandleIsReleasedWithTheLastPage) {
  int notified = 0;
  const std::intptr_t handle = mmc::CreateNotifyHandle([&notified](mmc::LParam) { ++notified; });
  {
    FakeSheet sheet;
    ASSERT_EQ(AddContainerPages(&sheet, handle, kOu), S_OK);
    // Erasing the Group Policy page destroys it, while the Object page's share keeps the handle
    // valid.
    sheet.pages.erase(sheet.pages.begin());
    EXPECT_EQ(mmc::MMCPropertyChangeNotify(handle, 0), S_OK) << "still held by the Object page";
    EXPECT_EQ(notified, 1);
  }
  // Leaving the block destroys the sheet and its last page, which frees the handle, so notifying
  // it now fails.
  EXPECT_EQ(mmc::MMCPropertyChangeNotify(handle, 0), E_INVALIDARG) << "released";

  // Pages the sheet refuses are deleted and release it too.
  const std::intptr_t refused = mmc::CreateNotifyHandle({});
  FakeSheet sheet;
  sheet.refuse = true;
  // The sheet's refusal is returned as is.
  EXPECT_EQ(AddContainerPages(&sheet, refused, kOu), E_FAIL);
  // Freeing the handle again fails because the refused pages, once deleted, already released it.
  EXPECT_EQ(mmc::MMCFreeNotifyHandle(refused), E_INVALIDARG);
}

}  // namespace
