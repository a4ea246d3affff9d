// The Group Policy page in a property sheet on the automation display, on the embedded
// domain: how it lists a container's links, and what applying it writes.
#include "nodes/ou_gpo_page.h"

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

// Fixture: SetUp creates the domain, then an empty OU named Sales and two live GPOs, Alpha and
// Beta, whose link paths the tests write into Sales's gPLink.
class GpoLinksPageTest : public SnapInDomainTest {
 protected:
  void SetUp() override {
    CreateDomain();
    ou_ = CreateChild(kDomainPath, u"organizationalUnit", "OU=Sales");
    alpha_ = CreateGpo(u"Alpha");
    beta_ = CreateGpo(u"Beta");
  }

  // Shows the page for `path` in a sheet; `user` acts on it. Returns the sheet's result.
  int Run(const std::string& path, const std::function<void(WindowDriver&)>& user) {
    // The user's steps are queued before DoModal, which returns only once the sheet closes; the
    // callback acts on the property sheet when it appears.
    ui_.Once(WindowMatch::Kind(ui::WindowKind::kPropertySheet), user);
    ui::PropertySheet sheet("Sales Properties");
    sheet.AddPage(std::make_unique<COUGpoPage>(nullptr, path));
    // The tests expect 1 once anything was applied (OK, or Apply before Cancel) and 0 when the
    // sheet is cancelled with nothing applied.
    return sheet.DoModal();
  }
  // Each matching message box must show `text` with an OK button alone, and is answered with OK;
  // `times` is how many such boxes the handler is registered for.
  void ExpectMessage(const std::string& text, int times = 1) {
    ui_.OnWindow(
        WindowMatch::Kind(ui::WindowKind::kMessageBox),
        [text](WindowDriver& box) {
          EXPECT_EQ(box.MessageText(), text);
          EXPECT_EQ(box.Buttons(), std::vector<int>{ui::kIdOk});
          box.Answer(ui::kIdOk);
        },
        times);
  }
  // The link names as the list shows them, top row first.
  static std::vector<std::string> Rows(WindowDriver& w) { return w.Control(IDC_GPO_LINKS).Items(); }
  // The two option boxes as "No Override, Disabled" check states.
  static std::pair<int, int> Boxes(WindowDriver& w) {
    return {w.Control(IDC_NO_OVERRIDE).Checked(), w.Control(IDC_LINK_DISABLED).Checked()};
  }

  std::string ou_, alpha_, beta_;
};

TEST_F(GpoLinksPageTest, ListsTheLastLinkFirstAndShowsTheSelectedRowsOptions) {
  const std::string gone = CreateGpo(u"Gone");
  DeleteGpo(gone);
  // Stored order is Alpha, Gone, Beta; the page lists it reversed and skips Gone, so row 0 is Beta
  // (option 2, No Override) and row 1 is Alpha (option 0).
  const std::string text = Link(alpha_, '0') + Link(gone, '0') + Link(beta_, '2');
  SetLinkText(ou_, text);

  EXPECT_EQ(Run(ou_, [](WindowDriver& w) {
              EXPECT_EQ(w.PageTitles(), std::vector<std::string>{"Group Policy"});
              auto list = w.Control(IDC_GPO_LINKS);
              ASSERT_EQ(list.Columns().size(), 1u);
              EXPECT_EQ(list.Columns()[0].title, "Group Policy Object Links");
              EXPECT_EQ(list.Columns()[0].width, 225);
              EXPECT_EQ(Rows(w), (std::vector<std::string>{"Beta", "Alpha"})) << "the dead link is not listed";
              EXPECT_EQ(list.ItemImages(), (std::vector<int>{IMAGE_GPO_LINK, IMAGE_GPO_LINK}));
              const ui::ImageList* images = list.As<ui::ListViewControl>()->image_list(ui::ImageListKind::kSmall);
              ASSERT_TRUE(images);
              EXPECT_EQ(images->count(), 16) << "the node strip";
              EXPECT_EQ(w.Control(IDC_BLOCK_INHERITANCE).Checked(), 0);
              EXPECT_EQ(Boxes(w), std::make_pair(0, 0)) << "nothing selected";

              // The option digit maps to the boxes as No Override = 2 and Disabled = 1, so Beta's
              // '2' reads (1, 0).
              EXPECT_TRUE(list.Select(0));
              EXPECT_EQ(Boxes(w), std::make_pair(1, 0)) << "Beta: No Override";
              EXPECT_TRUE(list.Select(1));
              EXPECT_EQ(Boxes(w), std::make_pair(0, 0)) << "Alpha: none";
              // An empty selection clears both boxes again.
              EXPECT_TRUE(list.Select(std::vector<int>{}));
              EXPECT_EQ(Boxes(w), std::make_pair(0, 0));
              EXPECT_FALSE(w.Control(ui::kIdApply).Enabled()) << "looking changes nothing";
              EXPECT_TRUE(w.Click(ui::kIdCancel));
            }),
            0);
  // Cancel writes nothing, so the gPLink keeps even the link whose GPO was deleted.
  EXPECT_EQ(LinkText(ou_), text) << "cancelled: the dead link stays";
}

TEST_F(GpoLinksPageTest, MovingARowMarksThePageChangedAndApplyingWritesTheNewOrder) {
  const std::string gone = CreateGpo(u"Gone");
  DeleteGpo(gone);
  // Alpha is Disabled ('1') and Beta No Override ('2'); shown as Beta, Alpha.
  SetLinkText(ou_, Link(alpha_, '1') + Link(gone, '0') + Link(beta_, '2'));

  EXPECT_EQ(Run(ou_, [](WindowDriver& w) {
              auto list = w.Control(IDC_GPO_LINKS);
              // The ends do not move further.
              EXPECT_TRUE(list.Select(0));
              EXPECT_TRUE(w.Click(IDC_LINK_UP));
              EXPECT_TRUE(list.Select(1));
              EXPECT_TRUE(w.Click(IDC_LINK_DOWN));
              EXPECT_EQ(Rows(w), (std::vector<std::string>{"Beta", "Alpha"}));
              EXPECT_FALSE(w.Control(ui::kIdApply).Enabled());

              EXPECT_TRUE(list.Select(0));
              EXPECT_TRUE(w.Click(IDC_LINK_DOWN));
              EXPECT_EQ(Rows(w), (std::vector<std::string>{"Alpha", "Beta"}));
              EXPECT_EQ(list.Selection(), std::vector<int>{1}) << "the selection moves with the row";
              EXPECT_EQ(Boxes(w), std::make_pair(1, 0)) << "the boxes follow Beta";
              EXPECT_TRUE(w.Control(ui::kIdApply).Enabled()) << "a new order is a change to apply";
              // Applies the shown order Alpha, Beta; it is stored reversed, as Beta then Alpha,
              // and the dead link is dropped.
              EXPECT_TRUE(w.Click(ui::kIdApply));
              EXPECT_FALSE(w.Control(ui::kIdApply).Enabled());

              // Up brings it back; its option travels with it.
              EXPECT_TRUE(w.Click(IDC_LINK_UP));
              EXPECT_EQ(Rows(w), (std::vector<std::string>{"Beta", "Alpha"}));
              EXPECT_EQ(list.Selection(), std::vector<int>{0});
              EXPECT_TRUE(list.Select(1));
              EXPECT_EQ(Boxes(w), std::make_pair(0, 1)) << "Alpha: Disabled";
              EXPECT_TRUE(w.Click(ui::kIdCancel));
            }),
            1);
  // Written in the reverse of the order shown, without the link whose GPO is gone.
  EXPECT_EQ(LinkText(ou_), Link(beta_, '2') + Link(alpha_, '1'));
  // gPOptions was never set before, yet applying a change writes the unchecked Block box as 0.
  EXPECT_EQ(BlockFlag(ou_), 0);
}

TEST_F(GpoLinksPageTest, AnUnchangedPageWritesNothing) {
  // Alpha with the default option '0', then Beta with No Override.
  SetLinkText(ou_, Link(alpha_) + Link(beta_, '2'));
  // The directory counts every write to the object.
  auto changes = [this] {
    AdsObject ou;
    ads::Value usn;
    EXPECT_EQ(AdsBind(ou_, &ou), S_OK);
    EXPECT_EQ(ou->Get(u"uSNChanged", &usn), S_OK);
    // -1 when the attribute has no 64-bit value, which the ASSERT_GT below rejects.
    return usn.Int64() ? *usn.Int64() : -1;
  };
  const std::int64_t before = changes();
  ASSERT_GT(before, 0);
  EXPECT_EQ(Run(ou_, [](WindowDriver& w) {
              // Selecting a row only shows its options; it is not a change, so OK has nothing to
              // write.
              EXPECT_TRUE(w.Control(IDC_GPO_LINKS).Select(0));
              EXPECT_TRUE(w.Click(ui::kIdOk));
            }),
            1);
  // An unchanged uSNChanged shows that OK issued no write at all.
  EXPECT_EQ(changes(), before);
  EXPECT_EQ(BlockFlag(ou_), -1) << "absent, as it was";
}

TEST_F(GpoLinksPageTest, TheOptionBoxesSetTheSelectedLinksOption) {
  const struct {
    bool no_override, disabled;
    char option;
  } cases[] = {{true, true, '3'}, {false, false, '0'}, {true, false, '2'}, {false, true, '1'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // Every box starts the other way round.
    SetLinkText(ou_, Link(alpha_, BoxesToOption(!c.no_override, !c.disabled)) + Link(beta_, '0'));
    EXPECT_EQ(Run(ou_, [&c](WindowDriver& w) {
                // Row 1 is Alpha, because the list shows the stored order reversed.
                EXPECT_TRUE(w.Control(IDC_GPO_LINKS).Select(1));
                EXPECT_TRUE(w.Check(IDC_NO_OVERRIDE, c.no_override));
                EXPECT_TRUE(w.Check(IDC_LINK_DISABLED, c.disabled));
                EXPECT_EQ(Boxes(w), std::make_pair(c.no_override ? 1 : 0, c.disabled ? 1 : 0));
                EXPECT_TRUE(w.Control(ui::kIdApply).Enabled());
                EXPECT_TRUE(w.Click(ui::kIdOk));
              }),
              1);
    // Only Alpha's option digit changes; the order and Beta's '0' are written back as they were.
    EXPECT_EQ(LinkText(ou_), Link(alpha_, c.option) + Link(beta_, '0'));
  }
}

TEST_F(GpoLinksPageTest, AnOptionBoxWithoutASelectedRowChangesNothing) {
  const std::string text = Link(alpha_, '3');
  SetLinkText(ou_, text);
  EXPECT_EQ(Run(ou_, [](WindowDriver& w) {
              // With no row selected, a clicked box does not stick and marks nothing changed.
              EXPECT_TRUE(w.Click(IDC_NO_OVERRIDE));
              EXPECT_TRUE(w.Click(IDC_LINK_DISABLED));
              EXPECT_EQ(Boxes(w), std::make_pair(0, 0)) << "cleared again";
              EXPECT_FALSE(w.Control(ui::kIdApply).Enabled());
              EXPECT_TRUE(w.Control(IDC_GPO_LINKS).Select(0));
              // Selecting Alpha then shows its stored '3' as both boxes checked, untouched by the
              // clicks above.
              EXPECT_EQ(Boxes(w), std::make_pair(1, 1));
              EXPECT_TRUE(w.Click(ui::kIdCancel));
            }),
            0);
  EXPECT_EQ(LinkText(ou_), text);
}

TEST_F(GpoLinksPageTest, BlockPolicyInheritanceIsSavedOnAContainerWithoutLinks) {
  // The OU has no gPLink at all, so the page opens with an empty list.
  ASSERT_EQ(LinkText(ou_), "<absent>");
  EXPECT_EQ(Run(ou_, [](WindowDriver& w) {
              EXPECT_TRUE(Rows(w).empty());
              EXPECT_TRUE(w.Check(IDC_BLOCK_INHERITANCE, true));
              EXPECT_TRUE(w.Control(ui::kIdApply).Enabled());
              EXPECT_TRUE(w.Click(ui::kIdOk));
            }),
            1);
  // The Block box is written as gPOptions 1 even though the container has no links.
  EXPECT_EQ(BlockFlag(ou_), 1);
  // An empty link list does not create a gPLink.
  EXPECT_EQ(LinkText(ou_), "<absent>") << "an empty list is not written";

  // It reads back checked, and clearing it is saved too.
  EXPECT_EQ(Run(ou_, [](WindowDriver& w) {
              EXPECT_EQ(w.Control(IDC_BLOCK_INHERITANCE).Checked(), 1);
              EXPECT_TRUE(w.Check(IDC_BLOCK_INHERITANCE, false));
              EXPECT_TRUE(w.Click(ui::kIdOk));
            }),
            1);
  // Clearing the box writes 0 instead of removing the attribute.
  EXPECT_EQ(BlockFlag(ou_), 0);
}

TEST_F(GpoLinksPageTest, AnObjectThatCannotBeReadIsToldAndNeverWritten) {
  // Not there when the page opens: the page stays empty and OK writes nothing, even once the
  // object exists (the page never read what it holds).
  const std::string later = PathIn("OU=Later");
  ExpectMessage("Unable to retrieve Object Properties.");
  EXPECT_EQ(Run(later, [](WindowDriver& w) {
              EXPECT_TRUE(Rows(w).empty());
              EXPECT_EQ(w.Control(IDC_BLOCK_INHERITANCE).Checked(), 0);
              // Creating the object while the sheet is open does not make the page read it.
              CreateChild(kDomainPath, u"organizationalUnit", "OU=Later");
              EXPECT_TRUE(w.Click(ui::kIdOk));
            }),
            1);
  // Nothing was written: gPOptions and gPLink are both absent.
  EXPECT_EQ(BlockFlag(later), -1);
  EXPECT_EQ(LinkText(later), "<absent>");

  // Gone by the time it is applied: told, and the sheet stays open on the page.
  SetLinkText(ou_, Link(alpha_));
  ExpectMessage("Unable to retrieve Object Properties.");
  EXPECT_EQ(Run(ou_, [](WindowDriver& w) {
              EXPECT_TRUE(w.Check(IDC_BLOCK_INHERITANCE, true));
              AdsObject domain;
              ASSERT_EQ(AdsBind(kDomainPath, &domain), S_OK);
              // Sales is deleted after the page has read it, so the write on OK fails.
              ASSERT_EQ(domain->Delete(u"organizationalUnit", u"OU=Sales"), S_OK);
              // The failed write shows the message, and OK leaves the sheet open on the Group
              // Policy page.
              EXPECT_TRUE(w.Click(ui::kIdOk));
              EXPECT_TRUE(w.exists()) << "the sheet stays";
              EXPECT_EQ(w.ActivePage(), 0);
              EXPECT_TRUE(w.Click(ui::kIdCancel));
            }),
            0);
}

}  // namespace
