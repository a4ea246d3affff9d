/*
 * Drives the browser dialog through the UI automation layer over a test domain holding three GPOs.
 * Each test registers a Once handler for the dialog's template and then calls BrowseForGPO, which
 * runs the dialog. The handler inspects the dialog and selects, clicks or cancels. Afterwards the
 * test checks the HRESULT and the caller's buffers.
 */
#include "platform/grouppolicy/gpo_browser.h"

#include <gtest/gtest.h>

#include "platform/grouppolicy/gpo_test_domain.h"
#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"

namespace plat::gp {
namespace {

using testing::GpoTestDomain;
using ui::automation::WindowDriver;
using ui::automation::WindowMatch;

class GpoBrowserTest : public GpoTestDomain {
 protected:
  GpoBrowserTest() {
    // The names are created out of order and in mixed case so that the case-insensitive sort
    // shows. paths_ keeps each GPO's expected path by name.
    for (const char16_t* name : {u"zeta", u"Alpha", u"beta"}) {
      auto gpo = NewGpo(name, 0);
      paths_[Utf16ToUtf8(name)] = ControllerPathOf(gpo);
    }
  }

  // A record whose two 260-character buffers point at the fixture's arrays.
  GpoBrowseInfo Info() {
    GpoBrowseInfo info;
    info.ds_path = path_;
    info.ds_path_size = 260;
    info.name = name_;
    info.name_size = 260;
    return info;
  }

  ui::automation::Automation ui_{ui::automation::ReportToGoogleTest()};
  std::map<std::string, std::u16string> paths_;
  // Both buffers start empty so a test can see that nothing was written.
  char16_t path_[260] = u"";
  char16_t name_[260] = u"";
};

TEST_F(GpoBrowserTest, ListsTheDomainsGposByNameAndReturnsTheChosenOne) {
  ui_.Once(WindowMatch::Template(browser_dialog::kTemplateId), [](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "Browse for a Group Policy Object");
    // The label ends in the DNS name of the listed domain.
    EXPECT_EQ(w.Control(browser_dialog::kLabel).Text(), "Group Policy Objects in corp.example:");
    EXPECT_EQ(w.Control(browser_dialog::kList).Items(),
              (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    EXPECT_FALSE(w.Control(ui::kIdOk).Enabled());  // nothing chosen yet
    // Row 1 is 'beta' once sorted as Alpha, beta, zeta.
    EXPECT_TRUE(w.Select(browser_dialog::kList, 1));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  GpoBrowseInfo info = Info();
  ASSERT_EQ(BrowseForGPO(&info), S_OK);
  EXPECT_EQ(std::u16string(path_), paths_["beta"]);
  EXPECT_EQ(std::u16string(name_), u"beta");
  EXPECT_EQ(info.gpo_type, kGpoTypeDirectory);
}

TEST_F(GpoBrowserTest, DoubleClickChoosesAndTheInitialPathPicksTheDomain) {
  ui_.Once(WindowMatch::Template(browser_dialog::kTemplateId), [](WindowDriver& w) {
    EXPECT_EQ(w.Title(), "Merge from");
    EXPECT_EQ(w.Control(ui::kIdOk).Text(), "&Open");
    // Row 2 is 'zeta'. With name null, only the path is returned.
    EXPECT_TRUE(w.DoubleClickItem(browser_dialog::kList, 2));
  });
  GpoBrowseInfo info = Info();
  info.title = u"Merge from";
  info.flags = browse_flags::kOpenButton;
  // The domain to list is found from this initial path inside it.
  info.initial_ou = u"LDAP://DC1/CN=Users,DC=corp,DC=example";
  info.name = nullptr;
  ASSERT_EQ(BrowseForGPO(&info), S_OK);
  EXPECT_EQ(std::u16string(path_), paths_["zeta"]);
}

TEST_F(GpoBrowserTest, CancelChoosesNothing) {
  ui_.Once(WindowMatch::Template(browser_dialog::kTemplateId), [](WindowDriver& w) {
    EXPECT_TRUE(w.Select(browser_dialog::kList, 0));
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  GpoBrowseInfo info = Info();
  EXPECT_EQ(BrowseForGPO(&info), HresultFromWin32(ERROR_CANCELLED));
  EXPECT_EQ(std::u16string(path_), u"");
}

TEST_F(GpoBrowserTest, AChoiceThatDoesNotFitIsNotCut) {
  ui_.Once(WindowMatch::Template(browser_dialog::kTemplateId), [](WindowDriver& w) {
    EXPECT_TRUE(w.Select(browser_dialog::kList, 0));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  GpoBrowseInfo info = Info();
  // 20 characters cannot hold a GPO's LDAP path, so the call fails and the buffer is left empty
  // rather than cut.
  info.ds_path_size = 20;
  EXPECT_EQ(BrowseForGPO(&info), HresultFromWin32(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(path_), u"");
}

TEST_F(GpoBrowserTest, BadRecordsAreRefusedBeforeAnythingIsShown) {
  EXPECT_EQ(BrowseForGPO(nullptr), E_POINTER);
  GpoBrowseInfo wrong_size = Info();
  wrong_size.size = 40;
  EXPECT_EQ(BrowseForGPO(&wrong_size), E_INVALIDARG);
  GpoBrowseInfo no_buffer = Info();
  no_buffer.ds_path = nullptr;
  EXPECT_EQ(BrowseForGPO(&no_buffer), E_INVALIDARG);
  // No window or message box appeared for any of the refused records.
  EXPECT_TRUE(ui_.History().empty());
}

TEST_F(GpoBrowserTest, ADomainThatCannotBeListedIsExplained) {
  ui_.AnswerMessageBox("cannot be listed", ui::kIdOk);
  GpoBrowseInfo info = Info();
  // The error for a server that cannot be reached comes back after exactly one message box.
  info.initial_ou = u"LDAP://NOSUCHDC";
  EXPECT_EQ(BrowseForGPO(&info), HresultFromWin32(ERROR_DS_SERVER_DOWN));
  EXPECT_EQ(ui_.MessageBoxTexts().size(), 1u);
}

}  // namespace
}  // namespace plat::gp
