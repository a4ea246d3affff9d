// The Choose Domain page in a one-page wizard: what it starts with, and what each outcome of
// applying it shows and writes.
#include "snapin/vevuzad_page.h"

#include <memory>

#include "platform/ui/dialogs/domain_browser.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/property_sheet.h"
#include "resources/resource.h"
#include "snapin/domain_connection.h"
#include "snapin/test_domain.h"

namespace {

using namespace plat;
using plat::ui::automation::WindowDriver;
using plat::ui::automation::WindowMatch;

// Runs the page against a test domain and checks the values it writes into the fixture's fields.
class ChooseDomainPageTest : public SnapInDomainTest {
 protected:
  // Runs the page as the root does; `user` acts on the wizard.
  int Run(const std::function<void(WindowDriver&)>& user) {
    // The handler is registered before DoModal because DoModal does not return until the sheet
    // closes; it runs once, when the wizard window appears.
    ui_.Once(WindowMatch::Title("Choose Domain"), user);
    ui::PropertySheet sheet("Choose Domain", ui::sheet_flags::kWizard | ui::sheet_flags::kWizardHasFinish);
    // The page writes straight into the fixture's fields, which each test reads after Run.
    sheet.AddPage(std::make_unique<CVEVuzadPage>(&flat_, &domain_, &controller_, &flags_));
    // DoModal's result is 1 after Finish and 0 after Cancel in the tests below.
    return sheet.DoModal();
  }
  // Answers the next message box and remembers its text and caption.
  void ExpectMessage(const std::string& text) {
    // Each call answers one message box, so a test that expects the same message twice registers
    // it twice.
    ui_.Once(WindowMatch::Kind(ui::WindowKind::kMessageBox), [text](WindowDriver& box) {
      EXPECT_EQ(box.MessageText(), text);
      EXPECT_EQ(box.Title(), "NIMBA 2000");
      box.Answer(ui::kIdOk);
    });
  }
  void ExpectUnchanged() {
    EXPECT_EQ(flat_, u"old flat");
    EXPECT_EQ(domain_, u"old.domain");
    EXPECT_EQ(controller_, u"OLD");
  }

  // Distinct starting values let ExpectUnchanged catch any write; the flags start as primary, so
  // the check box starts unchecked.
  std::u16string flat_ = u"old flat", domain_ = u"old.domain", controller_ = u"OLD";
  std::uint32_t flags_ = kLocatePrimaryController;
};

TEST_F(ChooseDomainPageTest, StartsWithTheLoggedOnDomainAndFinishingConnects) {
  CreateDomain();
  EXPECT_EQ(Run([](WindowDriver& w) {
              EXPECT_EQ(w.Control(IDC_DOMAIN_NAME).Text(), "corp.example");
              EXPECT_EQ(w.Control(IDC_ANY_DOMAIN_CONTROLLER).Checked(), 0);
              EXPECT_TRUE(w.Control(ui::kIdFinish).Enabled());
              EXPECT_TRUE(w.Click(ui::kIdFinish));
            }),
            1);
  EXPECT_EQ(controller_, u"DC1") << "without the locator's backslashes";
  EXPECT_EQ(flat_, u"CORP");
  EXPECT_EQ(domain_, u"corp.example");
  EXPECT_EQ(flags_, kLocatePrimaryController);
}

TEST_F(ChooseDomainPageTest, ThePrimaryControllerIsRequiredUnlessAnyWillDo) {
  CreateDomain();
  MakeControllerBackup();
  // Only the first Finish, which asks for the primary controller, meets this message; after the
  // box is checked the second Finish connects.
  ExpectMessage("Cannot access Server.");
  EXPECT_EQ(Run([](WindowDriver& w) {
              EXPECT_TRUE(w.Click(ui::kIdFinish));  // refused: the page stays
              EXPECT_TRUE(w.Check(IDC_ANY_DOMAIN_CONTROLLER, true));
              EXPECT_TRUE(w.Click(ui::kIdFinish));
            }),
            1);
  EXPECT_EQ(controller_, u"DC1");
  EXPECT_EQ(flags_, kLocateAnyController);

  // The box shows the flags it is given, and unchecking it asks for the primary again.
  ExpectMessage("Cannot access Server.");
  // This run starts from the flags the first one wrote, so the box is checked; unchecking it and
  // finishing fails again, and Cancel closes the sheet.
  EXPECT_EQ(Run([](WindowDriver& w) {
              EXPECT_EQ(w.Control(IDC_ANY_DOMAIN_CONTROLLER).Checked(), 1);
              EXPECT_TRUE(w.Check(IDC_ANY_DOMAIN_CONTROLLER, false));
              EXPECT_TRUE(w.Click(ui::kIdFinish));
              EXPECT_TRUE(w.Click(ui::kIdCancel));
            }),
            0);
  EXPECT_EQ(flags_, kLocateAnyController) << "nothing is written unless applied";
}

TEST_F(ChooseDomainPageTest, AControllerThatCannotBeBoundIsToldAndNothingChanges) {
  CreateDomain();
  AddUnreachableDomain();
  ExpectMessage("Cannot access Server.\nPlease make sure you have logged on to the domain.");
  // Answers the domain browser that Browse opens by picking the added domain; the message
  // registered above answers the failing Finish.
  ui_.Once(WindowMatch::Template(ui::dialogs::domain_browser_dialog::kTemplateId), [](WindowDriver& browser) {
    EXPECT_TRUE(browser.Control(ui::dialogs::domain_browser_dialog::kTree).SelectTreeItem("west.example"));
    EXPECT_TRUE(browser.Click(ui::kIdOk));
  });
  EXPECT_EQ(Run([](WindowDriver& w) {
              EXPECT_TRUE(w.Click(IDC_BROWSE_DOMAIN));
              EXPECT_EQ(w.Control(IDC_DOMAIN_NAME).Text(), "west.example");
              EXPECT_TRUE(w.Click(ui::kIdFinish));
              EXPECT_TRUE(w.Click(ui::kIdCancel));
            }),
            0);
  ExpectUnchanged();
}

TEST_F(ChooseDomainPageTest, CancellingTheBrowserKeepsTheTextAndAnEmptyDomainIsRefused) {
  CreateDomain();
  // Cancelling makes the browser return something other than S_OK, so OnBrowse leaves the field
  // alone.
  ui_.Once(WindowMatch::Template(ui::dialogs::domain_browser_dialog::kTemplateId),
           [](WindowDriver& browser) { EXPECT_TRUE(browser.Click(ui::kIdCancel)); });
  ExpectMessage("Please Choose Domain");
  EXPECT_EQ(Run([](WindowDriver& w) {
              EXPECT_TRUE(w.Click(IDC_BROWSE_DOMAIN));
              EXPECT_EQ(w.Control(IDC_DOMAIN_NAME).Text(), "corp.example");
              // The field is read-only to the user; clear it as a failed default would leave it.
              ui::WindowSystem::Get().FindAs<ui::EditControl>(w.Control(IDC_DOMAIN_NAME).hwnd())->SetText("");
              // An empty field makes the connection report an empty domain, which shows the
              // choose-domain message and writes nothing.
              EXPECT_TRUE(w.Click(ui::kIdFinish));
              EXPECT_TRUE(w.Click(ui::kIdCancel));
            }),
            0);
  ExpectUnchanged();
}

TEST_F(ChooseDomainPageTest, WithoutTheLoggedOnDomainItTellsSoAndFinishStaysDisabled) {
  // No domain configured at all: RootDSE cannot be bound.
  ExpectMessage("Unable to retrieve Domain Information.\nPlease check if you have logged on to the Domain.");
  // With no domain created, reading the logged-on domain fails in OnInit, so the field is empty
  // and Finish is disabled before the user acts.
  EXPECT_EQ(Run([](WindowDriver& w) {
              EXPECT_EQ(w.Control(IDC_DOMAIN_NAME).Text(), "");
              EXPECT_FALSE(w.Control(ui::kIdFinish).Enabled());
              EXPECT_TRUE(w.Click(ui::kIdCancel));
            }),
            0);
  ExpectUnchanged();
}

}  // namespace
