// The Object page in a property sheet on the automation display, on the embedded domain: the
// name, path and direct members of an OU and of the domain object.
#include "nodes/ou_page.h"

#include <algorithm>
#include <memory>

#include "nodes/page_test_content.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/property_sheet.h"
#include "resources/resource.h"
#include "snapin/test_domain.h"

namespace {

using namespace plat;
using namespace page_test;
using plat::ui::automation::WindowDriver;
using plat::ui::automation::WindowMatch;

// A member row as the page shows it: name and image.
using Member = std::pair<std::string, int>;

// Fixture with the domain alone; each test creates the children it lists.
class ObjectPageTest : public SnapInDomainTest {
 protected:
  void SetUp() override { CreateDomain(); }

  // Shows the page for `path` and returns its fields and members; the sheet is then closed
  // with OK.
  struct Shown {
    std::string name, path;
    std::vector<std::string> column_titles;
    int images = 0;  // in the members' image list
    std::vector<Member> members;
  };
  Shown Show(const std::string& path) {
    Shown shown;
    // Every field is copied into `shown` inside the callback, because the sheet closes with the OK
    // click at its end.
    ui_.Once(WindowMatch::Kind(ui::WindowKind::kPropertySheet), [&shown](WindowDriver& w) {
      EXPECT_EQ(w.PageTitles(), std::vector<std::string>{"Object"});
      shown.name = w.Control(IDC_OBJECT_NAME).Text();
      shown.path = w.Control(IDC_OBJECT_PATH).Text();
      auto list = w.Control(IDC_OBJECT_MEMBERS);
      for (const auto& column : list.Columns()) shown.column_titles.push_back(column.title);
      const ui::ImageList* strip = list.As<ui::ListViewControl>()->image_list(ui::ImageListKind::kSmall);
      // 0 when the list has no small image list.
      shown.images = strip ? strip->count() : 0;
      const auto names = list.Items();
      const auto images = list.ItemImages();
      // Names and images are paired by index, up to the shorter of the two lists.
      for (std::size_t i = 0; i < names.size() && i < images.size(); ++i) shown.members.emplace_back(names[i], images[i]);
      EXPECT_TRUE(w.Click(ui::kIdOk));
    });
    ui::PropertySheet sheet("Properties");
    sheet.AddPage(std::make_unique<COUPage>(nullptr, path));
    // 1 means the sheet closed with OK.
    EXPECT_EQ(sheet.DoModal(), 1);
    return shown;
  }
  static bool Lists(const Shown& shown, const Member& member) {
    return std::find(shown.members.begin(), shown.members.end(), member) != shown.members.end();
  }
};

TEST_F(ObjectPageTest, AnOuListsOnlyItsDirectUsersGroupsAndComputers) {
  const std::string sales = CreateChild(kDomainPath, u"organizationalUnit", "OU=Sales");
  CreateChild(sales, u"user", "CN=Ann");
  CreateChild(sales, u"organizationalUnit", "OU=East");
  CreateChild(sales, u"group", "CN=Staff");
  CreateChild(sales, u"container", "CN=Archive");
  CreateChild(sales, u"computer", "CN=PC1");
  // Ann, Staff and PC1 are expected in creation order; East (an OU) and Archive (a container) are
  // left out, and Bob is inside East, not directly in Sales.
  CreateChild(PathIn("OU=East,OU=Sales"), u"user", "CN=Bob");

  const Shown shown = Show(sales);
  EXPECT_EQ(shown.name, "OU=Sales");
  EXPECT_EQ(shown.path, "LDAP://DC1/OU=Sales,DC=corp,DC=example");
  EXPECT_EQ(shown.column_titles, std::vector<std::string>{"Name"});
  // The list's image list holds the 5 images of the member strip.
  EXPECT_EQ(shown.images, 5) << "the member strip";
  EXPECT_EQ(shown.members, (std::vector<Member>{{"Ann", MEMBER_IMAGE_USER},
                                                {"Staff", MEMBER_IMAGE_GROUP},
                                                {"PC1", MEMBER_IMAGE_COMPUTER}}));
}

TEST_F(ObjectPageTest, TheDomainListsTheMembersOfUsersAndComputers) {
  CreateChild(PathIn("CN=Computers"), u"computer", "CN=WS7");
  const std::string sales = CreateChild(kDomainPath, u"organizationalUnit", "OU=Sales");
  CreateChild(sales, u"user", "CN=Ann");

  // For the domain object, only children of CN=Users and CN=Computers are listed.
  const Shown shown = Show(kDomainPath);
  EXPECT_EQ(shown.name, "DC=corp");
  EXPECT_EQ(shown.path, "LDAP://DC1/DC=corp,DC=example");
  EXPECT_TRUE(Lists(shown, {"Administrator", MEMBER_IMAGE_USER}));
  EXPECT_TRUE(Lists(shown, {"Domain Admins", MEMBER_IMAGE_GROUP}));
  ASSERT_FALSE(shown.members.empty());
  // WS7 is the computer added here and Computers is read after Users, so it ends the list.
  EXPECT_EQ(shown.members.back(), (Member{"WS7", MEMBER_IMAGE_COMPUTER})) << "CN=Computers after CN=Users";
  EXPECT_FALSE(Lists(shown, {"Ann", MEMBER_IMAGE_USER})) << "not an OU's members";
  // DC1 sits in the Domain Controllers OU, which the domain object does not read.
  EXPECT_FALSE(Lists(shown, {"DC1", MEMBER_IMAGE_COMPUTER})) << "not the Domain Controllers OU's";
}

TEST_F(ObjectPageTest, AnObjectThatCannotBeReadIsToldAndLeavesThePageEmpty) {
  ui_.Once(WindowMatch::Kind(ui::WindowKind::kMessageBox), [](WindowDriver& box) {
    EXPECT_EQ(box.MessageText(), "Unable to retrieve Object Properties.");
    box.Answer(ui::kIdOk);
  });
  // OU=Gone is never created, so reading it fails, the message box is answered, and every field
  // stays empty.
  const Shown shown = Show(PathIn("OU=Gone"));
  EXPECT_EQ(shown.name, "");
  EXPECT_EQ(shown.path, "");
  EXPECT_TRUE(shown.members.empty());
}

}  // namespace
